/*
 * Logs each requested screen, then announces it by signal.
 */
#include "navigator.h"

#include "log_categories.h"

void Navigator::push(pizarra::Screens::Screen screen) {
    qCInfo(lcApp) << "push" << screen;
    emit pushRequested(screen);
}
