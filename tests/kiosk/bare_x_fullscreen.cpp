// The real pizarra --fullscreen on a bare X server (Xvfb, no window manager), as on a kiosk PC:
// the window must cover the whole 1920x1080 screen, not stay at its default size in a corner.

#include "graphics_device.h"
#include "support_e2e.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QtTest>

namespace {

constexpr QSize kScreen(1920, 1080);

// Whether a board of the given size at the origin is drawn: its top right is its white header
// bar, its bottom corners its background. Checked for the whole screen, it tells a board covering
// the screen from a window of the default 1280x720 size in a corner.
bool boardDrawn(const QImage& image, QSize board) {
    if (image.width() < board.width() || image.height() < board.height())
        return false;
    const int right = board.width() - 3;
    const int bottom = board.height() - 3;
    return image.pixel(right, 2) == e2e::kWhite && image.pixel(2, bottom) == e2e::kBackground &&
           image.pixel(right, bottom) == e2e::kBackground;
}

bool boardCovers(const QImage& image) {
    return image.size() == kScreen && boardDrawn(image, kScreen);
}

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

QImage screenImage() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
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
        QProcessEnvironment env = device.environment();
        env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs); // the X server of this test
        const QString shot = device.path(u"shot.png"_qs);
        QProcess pizarra;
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
        QProcessEnvironment env = device.environment();
        env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        QProcess pizarra;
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
        QVERIFY(pizarra.waitForFinished(30'000));
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(u", "_qs)));
    }
};

// Starts a private X server first: no window manager, a free display number that the server
// picks itself (-displayfd), so that parallel tests never race for one.
int main(int argc, char* argv[]) {
    QProcess xvfb;
    xvfb.start(QStringLiteral(PIZARRA_XVFB),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(30'000)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    while (!xvfb.canReadLine() && xvfb.waitForReadyRead(30'000)) {
    }
    const QByteArray display = xvfb.readLine().trimmed();
    if (display.isEmpty()) {
        std::fprintf(stderr, "Xvfb gave no display number\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + display);
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        TstBareX test;
        status = QTest::qExec(&test, argc, argv);
    }
    xvfb.terminate();
    if (!xvfb.waitForFinished(30'000))
        xvfb.kill();
    return status;
}

#include "bare_x_fullscreen.moc"
