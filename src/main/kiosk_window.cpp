/*
 * Follows the primary screen: follow() moves the geometry watch to the new one, and apply() then
 * fits the window to it.
 */
#include "kiosk_window.h"

#include "log_categories.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace pizarra {

KioskWindow::KioskWindow(QWindow* window) : QObject(window), m_window(window) {
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &KioskWindow::follow);
    follow(QGuiApplication::primaryScreen());
}

void KioskWindow::follow(QScreen* primary) {
    // Without this a former primary screen would still trigger apply(). On the first call there is
    // nothing to disconnect.
    disconnect(m_geometryWatch);
    if (primary)
        m_geometryWatch = connect(primary, &QScreen::geometryChanged, this, &KioskWindow::apply);
    apply();
}

void KioskWindow::apply() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // m_window turns null once the window is destroyed, and primaryScreen() is null while there is
    // no screen.
    if (!m_window || !screen)
        return;
    const QRect area = screen->geometry();
    qCInfo(lcApp) << "full screen on" << screen->name() << area;
    m_window->setFlag(Qt::FramelessWindowHint, true);
    if (m_window->screen() != screen)
        m_window->setScreen(screen);
    m_window->setGeometry(area);
    m_window->showFullScreen();
}

} // namespace pizarra
