#pragma once

// What the X11 kiosk tests share: a private X server (Xvfb) for the test process, and reading the
// board off the screen.

#include "support_e2e.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSize>

#include <xcb/xcb.h>

#include <cstdio>

namespace xtest {

inline constexpr QSize kScreen(1920, 1080);

// Whether a board of the given size at the origin is drawn: its top right is its white header
// bar, its bottom corners its background. Checked for the whole screen, it tells a board covering
// the screen from a window of the default 1280x720 size in a corner.
inline bool boardDrawn(const QImage& image, QSize board) {
    if (image.width() < board.width() || image.height() < board.height())
        return false;
    const int right = board.width() - 3;
    const int bottom = board.height() - 3;
    return image.pixel(right, 2) == e2e::kWhite && image.pixel(2, bottom) == e2e::kBackground &&
           image.pixel(right, bottom) == e2e::kBackground;
}

inline bool boardCovers(const QImage& image) {
    return image.size() == kScreen && boardDrawn(image, kScreen);
}

inline xcb_connection_t* xConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline QImage screenImage() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The environment of a board on this X server: no session bus (nor one started for it), so
// nothing but the X server itself keeps the screen on.
inline QProcessEnvironment boardEnvironment(const e2e::Device& device) {
    QProcessEnvironment env = device.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=%1").arg(device.path(QStringLiteral("no-bus"))));
    return env;
}

// A board run by a test: ended with the test, whatever way the test ends.
class BoardProcess : public QProcess {
public:
    ~BoardProcess() override {
        if (state() == QProcess::NotRunning)
            return;
        kill();
        waitForFinished(10'000);
    }
};

// Xvfb on a display number that it picks itself (-displayfd), so that parallel tests never race
// for one; DISPLAY names it for this process and its children. Stopped when this goes away.
class PrivateXServer {
public:
    bool start() {
        m_xvfb.start(QStringLiteral(PIZARRA_XVFB),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_xvfb.waitForStarted(30'000)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return false;
        }
        while (!m_xvfb.canReadLine() && m_xvfb.waitForReadyRead(30'000)) {
        }
        const QByteArray display = m_xvfb.readLine().trimmed();
        if (display.isEmpty()) {
            std::fprintf(stderr, "Xvfb gave no display number\n");
            return false;
        }
        qputenv("DISPLAY", ":" + display);
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    ~PrivateXServer() {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(30'000))
            m_xvfb.kill();
    }

private:
    QProcess m_xvfb;
};

} // namespace xtest
