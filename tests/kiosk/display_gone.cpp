// The X server ending under a running board: the board ends as a start without a display does
// (status 75, retried later by the unit), says why at error priority, and never with Qt's or
// Xlib's plain exit(1), which the unit would retry every 5 seconds against no display.

#include "notify_socket.h"
#include "support_e2e.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QtTest>

#include <cstring>

class TstDisplayGone : public QObject {
    Q_OBJECT
private slots:
    void endsAsNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("window") << QStringList{"--demo"};
        QTest::newRow("full screen") << QStringList{"--demo", "--fullscreen"};
    }
    void endsAsNoDisplay() {
        QFETCH(QStringList, arguments);
        e2e::Device device;
        QVERIFY(device.isValid());

        // An X server of this test's own that the test process never connects to: it outlives
        // the board only as long as the test says. Its display number is far above the ones the
        // other X tests' servers take (each the lowest free one): when this server is killed,
        // the number it frees must not go to a server starting beside it before the board has
        // looked for its display (the board found that other server there, and took its loss
        // for a plain failure, or connected to a server that then went away).
        QProcess xvfb;
        const auto stopX = qScopeGuard([&xvfb] {
            xvfb.kill();
            xvfb.waitForFinished(10'000);
        });
        QByteArray display;
        for (int attempt = 0; attempt < 20 && display.isEmpty(); ++attempt) {
            const qint64 number = 500 + (QCoreApplication::applicationPid() * 31 + attempt) % 9000;
            xvfb.start(QStringLiteral(PIZARRA_XVFB),
                       {QStringLiteral(":%1").arg(number), "-displayfd", "1", "-screen", "0",
                        "1280x720x24", "-nolisten", "tcp"});
            QVERIFY(xvfb.waitForStarted(30'000));
            // The number comes back once the server listens; a taken one ends it at once.
            while (!xvfb.canReadLine() && xvfb.waitForReadyRead(30'000)) {
            }
            display = xvfb.readLine().trimmed();
            if (display.isEmpty())
                xvfb.waitForFinished(10'000);
        }
        QVERIFY2(!display.isEmpty(), "Xvfb found no free display number");

        const QString socketPath = device.path(QStringLiteral("notify"));
        const testsupport::NotifySocket notify(socketPath);
        QVERIFY2(notify.isValid(), strerror(errno));
        QProcessEnvironment env = device.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The platform's reason when it cannot connect, in the board's stderr.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.xcb.warning=true"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("NOTIFY_SOCKET"), socketPath);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=%1").arg(device.path(QStringLiteral("no-bus"))));
        QProcess board;
        board.setProcessEnvironment(env);
        board.setWorkingDirectory(device.path());
        // To a file, not a pipe: the wait below runs no event loop, and a board that nobody
        // reads from must never block on its output.
        const QString errFile = device.path(QStringLiteral("board.err"));
        board.setStandardErrorFile(errFile);
        const auto said = [&errFile] {
            QFile file(errFile);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        board.start(e2e::kPizarra, arguments);
        QVERIFY(board.waitForStarted(30'000));
        const auto stopBoard = qScopeGuard([&board] {
            board.kill();
            board.waitForFinished(10'000);
        });

        // Its first frame is on the screen: the board runs.
        bool ready = false;
        const QDeadlineTimer deadline(120'000);
        while (!ready && !deadline.hasExpired() && !board.waitForFinished(0))
            ready = notify.receive() == "READY=1";
        // Should it not come up, the X server's own words and state say why.
        QVERIFY2(ready, (QByteArray("board exit ") + QByteArray::number(board.exitCode()) + ": " +
                         said() + "\nXvfb " + (xvfb.waitForFinished(0) ? "ended" : "running") +
                         ": " + xvfb.readAllStandardError())
                            .constData());

        xvfb.kill();
        QVERIFY(xvfb.waitForFinished(30'000));
        QVERIFY(board.waitForFinished(60'000));
        const QByteArray err = said();
        QCOMPARE(board.exitStatus(), QProcess::NormalExit);
        QVERIFY2(
            board.exitCode() == 75,
            (QByteArray("exit ") + QByteArray::number(board.exitCode()) + ": " + err).constData());
        QVERIFY2(err.contains("critical: the display went away under the board"), err.constData());
        QFile log(device.path(QStringLiteral("data/Pizarra/pizarra-demo/pizarra.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(log.readAll().contains("the display went away under the board"), err.constData());
    }
};

QTEST_GUILESS_MAIN(TstDisplayGone)
#include "display_gone.moc"
