/*
 * Runs KioskWindow on plain QWindows over two offscreen screens and checks that it makes the
 * window cover the primary one, wherever the window started and again after a screen signal, and
 * that it dies with its window. main writes the screen layout to a file and points Qt at it before
 * the application object exists; initTestCase then confirms that the layout took effect. The tests
 * share one predicate for "covers", polled where window changes may take some turns of the event
 * loop.
 */
#include "kiosk_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace pizarra;

namespace {

// Two offscreen screens; the first one listed is the primary one.
constexpr QRect kPrimary(1600, 0, 1920, 1080);
// Both rectangles repeat the numbers in kScreens and must change with them. The side screen holds
// the origin, so a window left at 0,0 is never taken for one on the primary screen.
constexpr QRect kSide(0, 0, 1600, 900);
constexpr char kScreens[] = R"({"screens": [
    {"name": "primary", "x": 1600, "y": 0, "width": 1920, "height": 1080},
    {"name": "side", "x": 0, "y": 0, "width": 1600, "height": 900}]})";

QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// All four conditions must hold: a 1920x1080 window at 0,0 has the right size but still fails on
// its position.
bool coversPrimary(const QWindow& window) {
    return window.screen() == QGuiApplication::primaryScreen() && window.geometry() == kPrimary &&
           window.visibility() == QWindow::FullScreen &&
           window.flags().testFlag(Qt::FramelessWindowHint);
}

} // namespace

class TstKioskWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), kPrimary);
        // A failed QVERIFY returns from the function, so the next line never dereferences a null
        // screen.
        QVERIFY(screenNamed(u"side"_qs));
        QCOMPARE(screenNamed(u"side"_qs)->geometry(), kSide);
    }

    void coversThePrimaryScreen_data() {
        QTest::addColumn<QString>("startScreen");
        QTest::addColumn<QRect>("startGeometry");
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("shown on the primary screen, at its default size")
            << u"primary"_qs << QRect(1600, 0, 1280, 720) << true;
        QTest::newRow("shown on another screen") << u"side"_qs << QRect(100, 100, 640, 480) << true;
        // The test never calls show() for this row, so the window can only become visible through
        // KioskWindow.
        QTest::newRow("not yet shown, on another screen")
            << u"side"_qs << QRect(0, 0, 1280, 720) << false;
    }

    void coversThePrimaryScreen() {
        QFETCH(QString, startScreen);
        QFETCH(QRect, startGeometry);
        QFETCH(bool, shownFirst);
        QWindow window;
        window.setScreen(screenNamed(startScreen));
        window.setGeometry(startGeometry);
        if (shownFirst) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // Nobody here deletes the kiosk object: it goes away with its window, as the last test
        // checks.
        new KioskWindow(&window);
        QTRY_VERIFY2(coversPrimary(window), qPrintable(QDebug::toString(window.geometry())));
    }

    // What a screen change does to a window, done by hand; the kiosk window must cover the
    // primary screen again each time.
    void coversItAgainAfterAScreenChange_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("primary screen changed") << u"primary"_qs;
        QTest::newRow("its geometry changed") << u"geometry"_qs;
    }

    void coversItAgainAfterAScreenChange() {
        QFETCH(QString, change);
        QWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        new KioskWindow(&window);
        QTRY_VERIFY(coversPrimary(window));

        // Undoes each thing that coversPrimary looks at. The wait below proves it, so the final
        // check cannot pass on what the first covering left.
        window.showNormal();
        window.setFlag(Qt::FramelessWindowHint, false);
        window.setScreen(screenNamed(u"side"_qs));
        window.setGeometry(10, 10, 320, 240);
        QTRY_VERIFY(!coversPrimary(window));

        QScreen* primary = QGuiApplication::primaryScreen();
        // The signals are emitted by hand and carry the present values, so the kiosk window has to
        // act on the signal itself, not on a difference.
        if (change == u"primary")
            emit qGuiApp->primaryScreenChanged(primary);
        else
            emit primary->geometryChanged(primary->geometry());
        QTRY_VERIFY2(coversPrimary(window), qPrintable(QDebug::toString(window.geometry())));
    }

    void aWindowGoneLeavesNothingBehind() {
        auto* window = new QWindow;
        window->show();
        QPointer<KioskWindow> kiosk = new KioskWindow(window);
        delete window;
        QVERIFY(kiosk.isNull());
        QScreen* primary = QGuiApplication::primaryScreen();
        emit primary->geometryChanged(primary->geometry()); // must not touch the dead window
    }
};

int main(int argc, char* argv[]) {
    QTemporaryDir dir;
    QFile config(dir.filePath(u"screens.json"_qs));
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly) || config.write(kScreens) < 0)
        return 1;
    // Closing flushes the file, which Qt reads while QGuiApplication is being constructed; the
    // variable below must be set before that too.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QGuiApplication app(argc, argv);
    TstKioskWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kiosk_window.moc"
