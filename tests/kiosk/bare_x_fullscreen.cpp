// The real pizarra --fullscreen on a bare X server (Xvfb, no window manager), as on a kiosk PC:
// the window must cover the whole 1920x1080 screen, not stay at its default size in a corner, and
// the X server's own screen saver must not blank it.

#include "graphics_device.h"
#include "support_e2e.h"
#include "x_test_server.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <xcb/screensaver.h>

#include <cstdlib>
#include <memory>

using namespace xtest;

namespace {

// The graphics driver's libraries in a process's memory map.
QStringList driverLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no memory map)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("libLLVM") || line.contains("_dri.so") || line.contains("libgallium"))
            found << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    }
    found.removeDuplicates();
    return found;
}

struct SaverInfo {
    int state = -1; // XCB_SCREENSAVER_STATE_OFF, _ON or _DISABLED
    quint32 idleMs = 0;
};

SaverInfo saverInfo() {
    xcb_connection_t* connection = xConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_screensaver_query_info_reply_t, decltype(&std::free)> info(
        xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, root),
                                         nullptr),
        &std::free);
    return info ? SaverInfo{info->state, info->ms_since_user_input} : SaverInfo{};
}

void setSaverTimeout(qint16 seconds) {
    xcb_set_screen_saver(xConnection(), seconds, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_ALLOWED);
    xcb_force_screen_saver(xConnection(), XCB_SCREEN_SAVER_RESET);
    xcb_flush(xConnection());
}

} // namespace

class TstBareX : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_qs);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(0, 0), kScreen));
        QVERIFY(!boardCovers(screenImage())); // nothing on the screen yet
    }

    void fullscreenCoversTheScreen() {
        e2e::Device device;
        QVERIFY(device.isValid());
        const QProcessEnvironment env = boardEnvironment(device);
        const QString shot = device.path(u"shot.png"_qs);
        BoardProcess pizarra;
        pizarra.setProcessEnvironment(env);
        pizarra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pizarra.start(e2e::kPizarra, {u"--demo"_qs, u"--fullscreen"_qs, u"--screenshot"_qs, shot,
                                      u"--after"_qs, u"20"_qs});
        QVERIFY(pizarra.waitForStarted(30'000));

        QTRY_VERIFY_WITH_TIMEOUT(
            boardCovers(screenImage()) || pizarra.state() == QProcess::NotRunning, 60'000);
        QVERIFY2(pizarra.state() == QProcess::Running,
                 "pizarra ended before it covered the screen");
        QVERIFY(boardCovers(screenImage()));

        // Its own screenshot is of the whole screen too.
        QVERIFY(pizarra.waitForFinished(120'000));
        QCOMPARE(pizarra.exitCode(), 0);
        const QImage image(shot);
        QCOMPARE(image.size(), kScreen);
        QVERIFY(boardCovers(image.convertToFormat(QImage::Format_RGB32)));
    }

    // The X server's only OpenGL is Mesa's software rasteriser: the board draws in software, and
    // the driver (a whole LLVM, tens of megabytes) never enters the board's memory: it is not
    // probed at all without a graphics device, and probed in a process of its own with one.
    void softwareRasteriserStaysOutOfTheBoard() {
        e2e::Device device;
        QVERIFY(device.isValid());
        BoardProcess pizarra;
        const QProcessEnvironment env = boardEnvironment(device);
        pizarra.setProcessEnvironment(env);
        pizarra.start(e2e::kPizarra, {u"--demo"_qs});
        QVERIFY(pizarra.waitForStarted(30'000));
        QString log;
        QTRY_VERIFY_WITH_TIMEOUT((log += QString::fromLocal8Bit(pizarra.readAllStandardError()),
                                  boardDrawn(screenImage(), QSize(1280, 720)) ||
                                      pizarra.state() == QProcess::NotRunning),
                                 60'000);
        QVERIFY2(pizarra.state() == QProcess::Running, qPrintable(log));
        const bool probed = hasGraphicsDevice();
        QVERIFY2(log.contains(probed ? u"renderer: software: OpenGL is a software rasteriser"_qs
                                     : u"no graphics device"_qs),
                 qPrintable(log));
        QVERIFY2(log.contains(u"renderer: software"_qs), qPrintable(log));
        const QStringList loaded = driverLibraries(pizarra.processId());
        pizarra.terminate();
        QVERIFY(
            pizarra.waitForFinished(180'000)); // under sanitizers the leak check at exit is slow
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(u", "_qs)));
    }

    // No desktop, no screen-saver service: only the X server's own screen saver could blank the
    // board. It is suspended while a board shows (and a screen already blank lights up for it),
    // and works again once the board has ended.
    void xServerSaverKeptOffWhileTheBoardShows() {
        const int on = XCB_SCREENSAVER_STATE_ON;
        setSaverTimeout(1);
        QTRY_COMPARE_WITH_TIMEOUT(saverInfo().state, on, 30'000); // it does blank here

        e2e::Device device;
        QVERIFY(device.isValid());
        BoardProcess pizarra;
        pizarra.setProcessEnvironment(boardEnvironment(device));
        pizarra.start(e2e::kPizarra, {u"--demo"_qs, u"--fullscreen"_qs});
        QVERIFY(pizarra.waitForStarted(30'000));
        QString log;
        QTRY_VERIFY_WITH_TIMEOUT(
            (log += QString::fromLocal8Bit(pizarra.readAllStandardError()),
             log.contains(u"full screen on"_qs) || pizarra.state() == QProcess::NotRunning),
            60'000);
        QVERIFY2(pizarra.state() == QProcess::Running, qPrintable(log));
        QTRY_VERIFY_WITH_TIMEOUT(saverInfo().state != on, 30'000);

        // Well past the saver's timeout without input, and it never came on.
        bool blanked = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            (blanked = blanked || saverInfo().state == on, saverInfo().idleMs >= 4'000), 60'000);
        QVERIFY(!blanked);
        QVERIFY(boardCovers(screenImage()));

        pizarra.terminate();
        QVERIFY(
            pizarra.waitForFinished(180'000)); // under sanitizers the leak check at exit is slow
        QCOMPARE(pizarra.exitStatus(), QProcess::NormalExit);
        log += QString::fromLocal8Bit(pizarra.readAllStandardError());
        QVERIFY2(log.contains(u"X server blanking restored"_qs), qPrintable(log));
        QTRY_COMPARE_WITH_TIMEOUT(saverInfo().state, on, 30'000);
        setSaverTimeout(0);
    }
};

// A private X server first, with no window manager.
int main(int argc, char* argv[]) {
    PrivateXServer xServer;
    if (!xServer.start())
        return 1;
    QGuiApplication app(argc, argv);
    TstBareX test;
    return QTest::qExec(&test, argc, argv);
}

#include "bare_x_fullscreen.moc"
