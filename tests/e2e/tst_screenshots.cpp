// The pizarra program drawing real screens: the demo board, the sign-in screen of a new display
// and a stored board against a results service on this machine, and a machine with no display.

#include "support_e2e.h"

#include <QSettings>
#include <QtTest>

using namespace e2e;

class TstScreenshots : public QObject {
    Q_OBJECT
private slots:
    void demoBoard_data();
    void demoBoard();
    void firstLaunchShowsSignIn();
    void storedBoardOpensDirectly();
    void unwritableScreenshotFails();
    void noDisplayWritesScreenshotHere();
};

namespace {

// The panel strip without its top and bottom edges (the cards' bottom margin is background).
QRect stripInner(const QImage& image) {
    const QRect strip = BoardGeometry(image).strip();
    return strip.adjusted(0, strip.height() / 10, 0, -strip.height() / 10);
}

// The middle fifth of the strip: result lines on the Animalitos board, the gap between the upper
// and the lower panel on the Loteria board.
QRect stripMiddle(const QImage& image) {
    const QRect strip = BoardGeometry(image).strip();
    return strip.adjusted(0, strip.height() * 2 / 5, 0, -strip.height() * 2 / 5);
}

// A board's screenshot once its panels are drawn: the first results come over a real socket, so a
// slow machine (or one under the sanitizers) may need longer than the usual two seconds. Tries
// again with a longer wait while the strip is still empty; returns the last run.
Run boardScreenshot(const Device& device, const QStringList& arguments, const QString& file) {
    Run run;
    for (const char* after : {"2", "8", "30"}) {
        run = runPizarra(device, arguments + QStringList{"--screenshot", file, "--after", after});
        if (!run.finished || run.status != QProcess::NormalExit || run.exitCode != 0)
            return run;
        const QImage image(file, "PNG");
        if (!image.isNull() && share(image, BoardGeometry(image).strip(), kWhite) > 0.3)
            return run;
    }
    return run;
}

bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

// The frame every board shares: a white header bar over the blue background.
#define CHECK_BOARD_FRAME(image)                                                                   \
    do {                                                                                           \
        const BoardGeometry g(image);                                                              \
        QCOMPARE(share(image, g.headerMargin(), kWhite), 1.0);                                     \
        QVERIFY(share(image, g.gapBelowHeader(), kBackground) > 0.99);                             \
        QVERIFY(share(image, g.strip(), kWhite) > 0.3);                                            \
    } while (false)

void TstScreenshots::demoBoard_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1280x720") << QSize(1280, 720);
}

void TstScreenshots::demoBoard() {
    QFETCH(QSize, size);
    Device device;
    QVERIFY(device.isValid());
    const QString file = device.path(QStringLiteral("board.png"));
    const QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const Run run = boardScreenshot(device, {"--demo", "--size", sizeText}, file);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY2(sameFile(screenshotLine(run), file), qPrintable(run.out));

    const QImage image(file, "PNG");
    QCOMPARE(image.size(), size);
    // A new demo display starts signed in, on the Animalitos board: five panels abreast, the
    // background showing between them and nowhere across the strip.
    CHECK_BOARD_FRAME(image);
    const QRect inner = stripInner(image);
    for (int k = 1; k < 5; ++k) {
        const QRect gap(k * size.width() / 5 - 2, inner.top(), 5, inner.height());
        QVERIFY2(share(image, gap, kBackground) > 0.99, qPrintable(QString::number(k)));
    }
    QVERIFY(bestBackgroundRow(image, stripMiddle(image)) < 0.5);

    // The demo keeps its settings apart from those of a real display.
    QVERIFY(QFileInfo::exists(device.settingsFile(QStringLiteral("pizarra-demo"))));
    QVERIFY(!QFileInfo::exists(device.settingsFile(QStringLiteral("pizarra"))));
    QSettings settings(device.settingsFile(QStringLiteral("pizarra-demo")), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    QCOMPARE(settings.value(QStringLiteral("idUsuario2")).toString(), QStringLiteral("demo-0001"));
}

void TstScreenshots::firstLaunchShowsSignIn() {
    ResultsService service;
    const QUrl url = service.start();
    QVERIFY2(url.isValid(), service.output().constData());
    Device device;
    QVERIFY(device.isValid());
    const QString file = device.path(QStringLiteral("signin.png"));
    const Run run =
        runPizarra(device, {"--service-url", url.toString(), "--screenshot", file, "--after", "2"});
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY2(sameFile(screenshotLine(run), file), qPrintable(run.out));

    const QImage image(file, "PNG");
    QCOMPARE(image.size(), QSize(1280, 720)); // the window's size when none is given
    const int w = image.width();
    const int h = image.height();
    QCOMPARE(share(image, BoardGeometry(image).headerMargin(), kWhite), 1.0);
    QVERIFY(share(image, image.rect(), kBackground) > 0.5);
    // The white sign-in card in the middle; below it only background, where a board has panels.
    QVERIFY(share(image, QRect(w * 3 / 8, h * 3 / 8, w / 4, h / 8), kWhite) > 0.5);
    QVERIFY(share(image, QRect(0, h * 7 / 10, w, h / 4), kBackground) > 0.99);
    QVERIFY(!QFileInfo::exists(device.settingsFile(QStringLiteral("pizarra-demo"))));
}

void TstScreenshots::storedBoardOpensDirectly() {
    ResultsService service;
    const QUrl url = service.start();
    QVERIFY2(url.isValid(), service.output().constData());
    Device device;
    QVERIFY(device.isValid());
    const QString settingsFile = device.settingsFile(QStringLiteral("pizarra"));
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("loggedIn2"), true);
        settings.setValue(QStringLiteral("selectedScreen2"), QStringLiteral("loteria"));
        settings.setValue(QStringLiteral("idUsuario2"), QStringLiteral("demo-0001"));
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    const QString file = device.path(QStringLiteral("loteria.png"));
    const Run run = boardScreenshot(device, {"--service-url", url.toString()}, file);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));

    const QImage image(file, "PNG");
    QCOMPARE(image.size(), QSize(1280, 720));
    // The Loteria board: pages of two panels, one above the other, with the background
    // running right across the strip between them.
    CHECK_BOARD_FRAME(image);
    QVERIFY(bestBackgroundRow(image, stripMiddle(image)) > 0.95);

    QSettings settings(settingsFile, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("selectedScreen2")).toString(),
             QStringLiteral("loteria"));
}

void TstScreenshots::unwritableScreenshotFails() {
    Device device;
    QVERIFY(device.isValid());
    const QString file = device.path(QStringLiteral("no/such/folder/shot.png"));
    const Run run = runPizarra(device, {"--demo", "--screenshot", file, "--after", "0"});
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QVERIFY2(run.exitCode != 0, qPrintable(run.describe()));
    QVERIFY2(complaint(run).contains(file), qPrintable(run.err));
    QVERIFY2(screenshotLine(run).isEmpty(), qPrintable(run.out));
    QVERIFY(!QFileInfo::exists(file));
}

void TstScreenshots::noDisplayWritesScreenshotHere() {
    Device device;
    QVERIFY(device.isValid());
    const QString work = device.path(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    RunOptions options;
    options.noDisplay = true;
    options.workingDirectory = work;
    const Run run = runPizarra(device, {"--demo"}, options);
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    const QString written = screenshotLine(run);
    QVERIFY2(!written.isEmpty(), qPrintable(run.out));
    QCOMPARE(QFileInfo(written).canonicalPath(), QFileInfo(work).canonicalFilePath());

    const QImage image(written, "PNG");
    QCOMPARE(image.size(), QSize(1280, 720));
    CHECK_BOARD_FRAME(image);
}

QTEST_GUILESS_MAIN(TstScreenshots)
#include "tst_screenshots.moc"
