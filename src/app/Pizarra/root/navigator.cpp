#include "navigator.h"

#include "log_categories.h"

void Navigator::push(pizarra::Screens::Screen screen) {
    qCInfo(lcApp) << "push" << screen;
    m_shown = screen;
    ++m_screensMade;
    emit pushRequested(screen);
    emit shownChanged();
}

void Navigator::settleFirst(pizarra::Screens::Screen screen) {
    m_shown = screen;
    ++m_screensMade;
    emit shownChanged();
}

void Navigator::openChooser() {
    if (m_shown != pizarra::Screen::InicioSesion)
        push(pizarra::Screen::InicioSesion);
    qCInfo(lcApp) << "board chooser";
    emit chooserRequested();
    // What the display shows has changed even without a push (the chooser, a sign-in), for
    // those who report it.
    emit shownChanged();
}
