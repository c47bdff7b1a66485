#include "notify_socket.h"
#include "support_e2e.h"

#include <QDeadlineTimer>
#include <QTest>

// The real binary under a stand-in for systemd: a datagram socket named by NOTIFY_SOCKET, as
// systemd gives a Type=notify service, and WATCHDOG_USEC as WatchdogSec sets it.
class TstWatchdog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
#if !defined(PIZARRA_HAVE_SYSTEMD)
        QSKIP("built without libsystemd: the display sends nothing to systemd");
#endif
    }

    void notifications_data() {
        QTest::addColumn<QString>("watchdogUsec"); // empty: no WatchdogSec
        QTest::addColumn<bool>("pings");
        QTest::newRow("WatchdogSec set") << "200000" << true;
        QTest::newRow("no watchdog") << "" << false;
        // Meant for another process (a parent that passed the variables on): not for this one.
        QTest::newRow("watchdog of another pid") << "200000" << false;
    }
    void notifications() {
        QFETCH(QString, watchdogUsec);
        QFETCH(bool, pings);
        e2e::Device device;
        QVERIFY(device.isValid());
        const QString socketPath = device.path(QStringLiteral("notify"));
        const testsupport::NotifySocket notify(socketPath);
        QVERIFY2(notify.isValid(), strerror(errno));

        QProcessEnvironment env = device.environment();
        env.insert(QStringLiteral("NOTIFY_SOCKET"), socketPath);
        env.remove(QStringLiteral("WATCHDOG_PID"));
        env.remove(QStringLiteral("WATCHDOG_USEC"));
        if (!watchdogUsec.isEmpty())
            env.insert(QStringLiteral("WATCHDOG_USEC"), watchdogUsec);
        if (QByteArray(QTest::currentDataTag()) == "watchdog of another pid")
            env.insert(QStringLiteral("WATCHDOG_PID"), QStringLiteral("1"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(device.path());
        // Runs until told to stop: it shows the demo board offscreen.
        process.start(e2e::kPizarra, {QStringLiteral("--demo")});
        QVERIFY(process.waitForStarted(30'000));
        const auto stop = qScopeGuard([&process] {
            process.terminate();
            if (!process.waitForFinished(30'000)) {
                process.kill();
                process.waitForFinished(10'000);
            }
        });

        // READY=1 first, then (when asked for) repeated WATCHDOG=1. Without a watchdog the
        // display must stay silent after READY=1 for as long as a watchdog would have pinged
        // several times over.
        QList<QByteArray> messages;
        int pingsAfterReady = 0;
        bool ready = false;
        QDeadlineTimer silence;
        const QDeadlineTimer deadline(90'000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            const QByteArray message = notify.receive();
            if (!message.isEmpty())
                messages << message;
            if (message == "READY=1" && !ready) {
                ready = true;
                silence.setRemainingTime(1500);
            } else if (message == "WATCHDOG=1" && ready) {
                ++pingsAfterReady;
            }
            if (pings && pingsAfterReady >= 3)
                break;
            if (!pings && ready && silence.hasExpired())
                break;
        }
        const QString seen = QString::fromLatin1(messages.join(" | "));
        QVERIFY2(
            process.state() == QProcess::Running,
            qPrintable(QStringLiteral("the display ended: %1\n%2")
                           .arg(seen, QString::fromLocal8Bit(process.readAllStandardError()))));
        QVERIFY2(ready, qPrintable(QStringLiteral("no READY=1; got: %1").arg(seen)));
        if (pings) {
            QVERIFY2(pingsAfterReady >= 3, qPrintable(seen));
        } else {
            QVERIFY2(!messages.contains("WATCHDOG=1"), qPrintable(seen));
        }
        QCOMPARE(messages.count("READY=1"), 1);
    }
};

QTEST_GUILESS_MAIN(TstWatchdog)
#include "tst_watchdog.moc"
