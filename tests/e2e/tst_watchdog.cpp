#include "support_e2e.h"

#include <QDeadlineTimer>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// The real binary under a stand-in for systemd: a datagram socket named by NOTIFY_SOCKET, as
// systemd gives a Type=notify service, and WATCHDOG_USEC as WatchdogSec sets it.
class TstWatchdog : public QObject {
    Q_OBJECT

private:
    // Binds a datagram socket at path; -1 on failure.
    static int listenAt(const QString& path) {
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        if (native.size() >= qsizetype(sizeof address.sun_path)) {
            ::close(fd);
            return -1;
        }
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        // Short receive timeouts, so that the loop below can watch the process as well.
        timeval wait{0, 100'000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        return fd;
    }

    // One datagram, or empty when none came within the receive timeout.
    static QByteArray receive(int fd) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    }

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
        const int fd = listenAt(socketPath);
        QVERIFY2(fd >= 0, strerror(errno));
        const auto closeSocket = qScopeGuard([fd] { ::close(fd); });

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
            const QByteArray message = receive(fd);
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
