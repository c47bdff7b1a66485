/*
 * Attaches three helpers to the window and ties the screen saver inhibitor to its visibility.
 */
#include "kiosk_mode.h"

#include "kiosk_window.h"
#include "pointer_hider.h"
#include "screen_saver_inhibitor.h"

#include <QWindow>

namespace pizarra {

void startKiosk(QWindow* window) {
    new KioskWindow(window);
    new PointerHider(kPointerRestMs, window);
    auto* inhibitor = new ScreenSaverInhibitor(window);
    const auto follow = [inhibitor](bool visible) {
        if (visible)
            inhibitor->inhibit();
        else
            inhibitor->release();
    };
    QObject::connect(window, &QWindow::visibleChanged, inhibitor, follow);
    // visibleChanged reports only later changes, so a window already shown is handled here.
    follow(window->isVisible());
}

} // namespace pizarra
