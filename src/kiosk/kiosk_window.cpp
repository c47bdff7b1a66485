/*
 * Holds a window full screen on the primary screen and brings it back when something covers it.
 * Screen changes run through follow into apply, which sets flags, screen and geometry afresh. Lost
 * focus, minimizing and reports from X11FrontWatch meet in frontLost, which calls takeFront at
 * once or arms one timer for it.
 */
#include "kiosk_window.h"

#include "log_categories.h"
#include "x11_front_watch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace pizarra {

namespace {

// Two windows that both insist on the front would otherwise trade it as fast as they can.
constexpr int kFrontIntervalMs = 1'000;

} // namespace

KioskWindow::KioskWindow(QWindow* window) : QObject(window), m_window(window) {
    m_takeLater.setSingleShot(true);
    connect(&m_takeLater, &QTimer::timeout, this, &KioskWindow::takeFront);
    connect(window, &QWindow::activeChanged, this, [this] {
        if (!m_window->isActive())
            frontLost();
    });
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        if (visibility == QWindow::Minimized)
            frontLost();
    });
    connect(new X11FrontWatch(window), &X11FrontWatch::covered, this, &KioskWindow::frontLost);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &KioskWindow::follow);
    follow(QGuiApplication::primaryScreen());
}

void KioskWindow::follow(QScreen* primary) {
    // Without this, a former primary screen would go on triggering apply.
    disconnect(m_geometryWatch);
    if (primary)
        m_geometryWatch = connect(primary, &QScreen::geometryChanged, this, &KioskWindow::apply);
    apply();
}

void KioskWindow::apply() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!m_window || !screen)
        return;
    const QRect area = screen->geometry();
    qCInfo(lcApp) << "full screen on" << screen->name() << area;
    m_window->setFlags(m_window->flags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (m_window->screen() != screen)
        m_window->setScreen(screen);
    m_window->setGeometry(area);
    m_window->showFullScreen();
}

void KioskWindow::frontLost() {
    // A take that is already due answers further losses too, so the timer is not restarted.
    if (!m_window || !m_window->isVisible() || m_takeLater.isActive())
        return;
    // A loss 300 ms after the last take waits another 700 ms; the first one ever counts as a full
    // interval and is answered at once.
    const qint64 since = m_lastTaken.isValid() ? m_lastTaken.elapsed() : kFrontIntervalMs;
    if (since >= kFrontIntervalMs)
        takeFront();
    else
        m_takeLater.start(int(kFrontIntervalMs - since));
}

void KioskWindow::takeFront() {
    // Checked again because the window may have been hidden while the timer ran.
    if (!m_window || !m_window->isVisible())
        return;
    qCInfo(lcApp) << "another window took the front: the board takes it back";
    m_lastTaken.start();
    if (m_window->visibility() != QWindow::FullScreen)
        m_window->showFullScreen();
    m_window->raise();
    if (!m_window->isActive())
        m_window->requestActivate();
}

} // namespace pizarra
