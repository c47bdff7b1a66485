#include "kiosk_mode.h"

#include "kiosk_window.h"
#include "pointer_hider.h"
#include "screen_saver_inhibitor.h"
#include "x_server_blanking.h"

#include <QWindow>

namespace pizarra {

void startKiosk(QWindow* window) {
    new KioskWindow(window);
    new PointerHider(kPointerRestMs, window);
    // Both ways at once: the desktop's screen saver may start after the board, and on X11 the
    // server's own blanking applies whatever the desktop does.
    auto* inhibitor = new ScreenSaverInhibitor(window);
    auto* xServer = new XServerBlanking(window);
    const auto follow = [inhibitor, xServer](bool visible) {
        if (visible) {
            inhibitor->inhibit();
            xServer->suspend();
        } else {
            inhibitor->release();
            xServer->resume();
        }
    };
    QObject::connect(window, &QWindow::visibleChanged, inhibitor, follow);
    follow(window->isVisible());
}

} // namespace pizarra
