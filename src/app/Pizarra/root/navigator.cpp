#include "navigator.h"

#include "log_categories.h"

void Navigator::push(pizarra::Screens::Screen screen) {
    qCInfo(lcApp) << "push" << screen;
    m_shown = screen;
    emit pushRequested(screen);
    emit shownChanged();
}

void Navigator::settleFirst(pizarra::Screens::Screen screen) {
    m_shown = screen;
    emit shownChanged();
}
