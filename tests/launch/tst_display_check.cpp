/*
 * Checks how the start mode follows from the flags and the presence of a display, and whether the
 * environment names a display that can be reached. The first check is a plain table of booleans.
 * The second rewrites the process environment for each row, asks the probe and compares both its
 * verdict and its reason, word for word.
 */
#include "display_check.h"

#include <QtTest>

using pizarra::StartMode;

Q_DECLARE_METATYPE(StartMode)

class TstDisplayCheck : public QObject {
    Q_OBJECT
private slots:
    void startMode_data() {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("screenshot");
        QTest::addColumn<bool>("display");
        QTest::addColumn<StartMode>("expected");

        QTest::newRow("a display") << false << false << true << StartMode::OnScreen;
        QTest::newRow("full screen on a display") << true << false << true << StartMode::OnScreen;
        QTest::newRow("a screenshot on a display") << false << true << true << StartMode::OnScreen;
        QTest::newRow("no display: a screenshot instead")
            << false << false << false << StartMode::Offscreen;
        QTest::newRow("no display, a screenshot") << false << true << false << StartMode::Offscreen;
        QTest::newRow("no display, a full-screen screenshot")
            << true << true << false << StartMode::Offscreen;
        // Without a display, full screen alone ends in NoDisplay. Adding the screenshot flag, as
        // in the row above, makes it Offscreen.
        QTest::newRow("no display, full screen") << true << false << false << StartMode::NoDisplay;
    }

    void startMode() {
        QFETCH(bool, fullscreen);
        QFETCH(bool, screenshot);
        QFETCH(bool, display);
        QFETCH(StartMode, expected);
        // The flags go in by position and all are bool, so a swapped pair would still compile.
        QCOMPARE(pizarra::chooseStartMode({fullscreen, screenshot, display}), expected);
    }

    // What the environment names is what is probed; a platform without a window system counts.
    void probe_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("why");

        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << false << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        QTest::newRow("offscreen chosen") << "offscreen"
                                          << ""
                                          << "" << true << "";
        // The platform text may carry arguments after a colon and is still recognised, with both
        // display variables unset.
        QTest::newRow("linuxfb chosen") << "linuxfb:fb=/dev/fb0"
                                        << ""
                                        << "" << true << "";
        // Only the variable of the chosen platform counts: WAYLAND_DISPLAY is set here, yet xcb
        // needs DISPLAY.
        QTest::newRow("xcb chosen, no X") << "xcb"
                                          << ""
                                          << "wayland-0" << false << "DISPLAY is not set";
        QTest::newRow("wayland chosen, no Wayland") << "wayland"
                                                    << ":0"
                                                    << "" << false << "WAYLAND_DISPLAY is not set";
        QTest::newRow("an X display that is not there")
            << ""
            << ":64999"
            << "" << false << "the X display :64999 cannot be opened";
        // Both reasons are given, X first, joined by a comma.
        QTest::newRow("both absent") << ""
                                     << ":64999"
                                     << "wayland-none" << false
                                     << "the X display :64999 cannot be opened, the Wayland "
                                        "display wayland-none cannot be opened";
    }

    void probe() {
        QFETCH(QString, platform);
        QFETCH(QString, x);
        QFETCH(QString, wayland);
        QFETCH(bool, reachable);
        QFETCH(QString, why);
        // A relative WAYLAND_DISPLAY is looked up in XDG_RUNTIME_DIR. An empty folder keeps a
        // compositor running on the test machine out of the result.
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // An empty column means unset, not set to empty. Each row sets or clears all four
        // variables, so nothing remains from the row before.
        const auto set = [](const char* name, const QString& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value.toLocal8Bit());
        };
        set("QT_QPA_PLATFORM", platform);
        set("DISPLAY", x);
        set("WAYLAND_DISPLAY", wayland);
        set("XDG_RUNTIME_DIR", runtime.path());
        const pizarra::DisplayProbe probe = pizarra::probeDisplay();
        QCOMPARE(probe.reachable, reachable);
        QCOMPARE(probe.why, why);
    }
};

// No GUI application is created, so the test needs no display and the rows may change
// QT_QPA_PLATFORM freely.
QTEST_GUILESS_MAIN(TstDisplayCheck)
#include "tst_display_check.moc"
