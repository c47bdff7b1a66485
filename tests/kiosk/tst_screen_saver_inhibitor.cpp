#include "screen_saver_inhibitor.h"

#include <QtTest>

#ifdef PIZARRA_HAVE_DBUS

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace pizarra;

namespace {

// A desktop's screen-saver service, served on a test's own bus.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int answerDelayMs = 0;
    bool refuse = false;
    QStringList inhibitedBy; // application names, one per Inhibit call
    QList<uint> granted;
    QList<uint> released;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        inhibitedBy << application;
        if (refuse || reason.isEmpty()) {
            sendErrorReply(QDBusError::AccessDenied, u"not now"_qs);
            return 0;
        }
        const uint cookie = 41 + uint(granted.size());
        granted << cookie;
        if (answerDelayMs > 0) {
            setDelayedReply(true);
            const QDBusMessage reply = message().createReply(cookie);
            const QDBusConnection bus = connection();
            QTimer::singleShot(answerDelayMs, this, [bus, reply] { bus.send(reply); });
        }
        return cookie;
    }
    void UnInhibit(uint cookie) { released << cookie; }
};

// A private session bus: dbus-daemon with a configuration of our own, stopped at the end.
class PrivateBus {
public:
    bool start() {
        if (!m_dir.isValid())
            return false;
        QFile config(m_dir.filePath(u"bus.conf"_qs));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // A session bus of its own: no activatable services, everyone may talk to everyone.
        config.write(QStringLiteral("<busconfig>\n"
                                    "  <type>session</type>\n"
                                    "  <listen>unix:dir=%1</listen>\n"
                                    "  <auth>EXTERNAL</auth>\n"
                                    "  <policy context=\"default\">\n"
                                    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                    "    <allow eavesdrop=\"true\"/>\n"
                                    "    <allow own=\"*\"/>\n"
                                    "  </policy>\n"
                                    "</busconfig>\n")
                         .arg(m_dir.path())
                         .toUtf8());
        config.close();
        m_daemon.start(u"dbus-daemon"_qs, {u"--config-file="_qs + config.fileName(), u"--nofork"_qs,
                                           u"--nopidfile"_qs, u"--print-address=1"_qs});
        if (!m_daemon.waitForStarted(30'000))
            return false;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30'000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    ~PrivateBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10'000))
            m_daemon.kill();
    }
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// What the inhibitor logs, so that a test can wait for its answer to a failed request.
QStringList* gLog = nullptr;
QtMessageHandler gPrevious = nullptr;
void keepLog(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (gLog)
        gLog->append(text);
    if (gPrevious)
        gPrevious(type, context, text);
}

} // namespace

class TstScreenSaverInhibitor : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakeScreenSaver> desktop;
    QStringList log;
    int run = 0;
    QString clientName;
    QString serviceName;

    // The desktop's side: the service published at one path (or not at all when path is empty).
    void publishAt(const QString& path) {
        QDBusConnection service = bus->connect(serviceName);
        QVERIFY(service.isConnected());
        if (path.isEmpty())
            return;
        QVERIFY(service.registerObject(path, desktop.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(u"org.freedesktop.ScreenSaver"_qs));
    }

private slots:
    void initTestCase() {
        gLog = &log;
        gPrevious = qInstallMessageHandler(keepLog);
    }
    void cleanupTestCase() {
        qInstallMessageHandler(gPrevious);
        gLog = nullptr;
    }

    // A new bus for each test: no name or request of one test reaches the next.
    void init() {
        bus = std::make_unique<PrivateBus>();
        QVERIFY2(bus->start(), "dbus-daemon did not start");
        desktop = std::make_unique<FakeScreenSaver>();
        ++run;
        clientName = u"client%1"_qs.arg(run);
        serviceName = u"desktop%1"_qs.arg(run);
        log.clear();
    }
    // An object served on a connection goes before the connection: a dropped connection is deleted
    // later in Qt's bus thread, and an object destroyed meanwhile tells that half-deleted
    // connection that it is gone (the test crashed there about once in a few busy runs).
    void cleanup() {
        desktop.reset();
        QDBusConnection::disconnectFromBus(clientName);
        QDBusConnection::disconnectFromBus(serviceName);
        bus.reset();
    }

    void asksAndReleases_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("the usual path") << u"/org/freedesktop/ScreenSaver"_qs;
        QTest::newRow("the older path") << u"/ScreenSaver"_qs;
    }

    void asksAndReleases() {
        QFETCH(QString, path);
        publishAt(path);
        ScreenSaverInhibitor inhibitor(bus->connect(clientName));
        QSignalSpy changes(&inhibitor, &ScreenSaverInhibitor::inhibitingChanged);
        inhibitor.inhibit();
        inhibitor.inhibit(); // asked once, not twice
        QTRY_VERIFY(inhibitor.inhibiting());
        QCOMPARE(desktop->inhibitedBy, QStringList{QCoreApplication::applicationName()});
        QCOMPARE(desktop->granted, QList<uint>{41});

        inhibitor.release();
        QVERIFY(!inhibitor.inhibiting());
        QTRY_COMPARE(desktop->released, QList<uint>{41});
        QCOMPARE(changes.size(), 2);

        // And again, for a board shown a second time.
        inhibitor.inhibit();
        QTRY_VERIFY(inhibitor.inhibiting());
        QCOMPARE(desktop->granted, (QList<uint>{41, 42}));
    }

    void endsItsRequestWhenItGoesAway() {
        publishAt(u"/org/freedesktop/ScreenSaver"_qs);
        {
            ScreenSaverInhibitor inhibitor(bus->connect(clientName));
            inhibitor.inhibit();
            QTRY_VERIFY(inhibitor.inhibiting());
        }
        QTRY_COMPARE(desktop->released, QList<uint>{41});
    }

    void releasedBeforeTheAnswerCame() {
        desktop->answerDelayMs = 300;
        publishAt(u"/org/freedesktop/ScreenSaver"_qs);
        ScreenSaverInhibitor inhibitor(bus->connect(clientName));
        QSignalSpy changes(&inhibitor, &ScreenSaverInhibitor::inhibitingChanged);
        inhibitor.inhibit();
        inhibitor.release();
        // The late cookie is handed back at once; the screen is not held on.
        QTRY_COMPARE(desktop->released, QList<uint>{41});
        QVERIFY(!inhibitor.inhibiting());
        QCOMPARE(changes.size(), 0);
    }

    void refusedOrAbsent_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("no screen-saver service") << QString();
        QTest::newRow("the service refuses") << u"/org/freedesktop/ScreenSaver"_qs;
    }

    void refusedOrAbsent() {
        QFETCH(QString, path);
        desktop->refuse = true;
        publishAt(path);
        ScreenSaverInhibitor inhibitor(bus->connect(clientName));
        inhibitor.inhibit();
        QTRY_VERIFY(log.join(u'\n').contains(u"does not keep the screen on"_qs));
        QVERIFY(!inhibitor.inhibiting());
        inhibitor.release(); // nothing to release, nothing sent
        QCOMPARE(desktop->released, QList<uint>{});
        QCOMPARE(desktop->inhibitedBy.size(), path.isEmpty() ? 0 : 1);
    }

    // The usual race at login: the board asks before the desktop's screen saver is there. It asks
    // again when the service appears, and again when another process takes the name over (the
    // saver restarted); each time the service's new owner is the one that gets the request.
    void followsTheServiceName() {
        ScreenSaverInhibitor inhibitor(bus->connect(clientName));
        QSignalSpy changes(&inhibitor, &ScreenSaverInhibitor::inhibitingChanged);
        inhibitor.inhibit();
        QTRY_VERIFY(log.join(u'\n').contains(u"does not keep the screen on"_qs));
        QVERIFY(!inhibitor.inhibiting());

        publishAt(u"/org/freedesktop/ScreenSaver"_qs);
        QTRY_VERIFY(inhibitor.inhibiting());
        QCOMPARE(desktop->inhibitedBy, QStringList{QCoreApplication::applicationName()});

        // The saver restarts: the name goes away, then a new process takes it. (The first one keeps
        // its connection until cleanup(), which drops it after its object.)
        QVERIFY(QDBusConnection(serviceName).unregisterService(u"org.freedesktop.ScreenSaver"_qs));
        QTRY_VERIFY(!inhibitor.inhibiting());
        QDBusConnection again = bus->connect(serviceName + u"-again"_qs);
        FakeScreenSaver restarted; // destroyed before the connection it is served on
        QVERIFY(again.registerObject(u"/org/freedesktop/ScreenSaver"_qs, &restarted,
                                     QDBusConnection::ExportAllSlots));
        QVERIFY(again.registerService(u"org.freedesktop.ScreenSaver"_qs));
        QTRY_VERIFY(inhibitor.inhibiting());
        QCOMPARE(restarted.inhibitedBy, QStringList{QCoreApplication::applicationName()});
        QCOMPARE(changes.size(), 3); // granted, lost with its owner, granted again

        // Released to the owner that granted it; nobody is asked while the board is not shown.
        inhibitor.release();
        QTRY_COMPARE(restarted.released, restarted.granted);
        again.unregisterService(u"org.freedesktop.ScreenSaver"_qs);
        QVERIFY(again.registerService(u"org.freedesktop.ScreenSaver"_qs));
        QTRY_VERIFY(log.join(u'\n').count(u"screen saver is there"_qs) == 3);
        QCOMPARE(restarted.inhibitedBy.size(), 1);
        QDBusConnection::disconnectFromBus(serviceName + u"-again"_qs);
    }

    void noBusAtAll() {
        ScreenSaverInhibitor inhibitor(
            QDBusConnection::connectToBus(u"unix:path=/nonexistent"_qs, clientName));
        inhibitor.inhibit();
        QVERIFY(!inhibitor.inhibiting());
        QVERIFY(log.join(u'\n').contains(u"no session bus"_qs));
    }
};

#else

class TstScreenSaverInhibitor : public QObject {
    Q_OBJECT
private slots:
    void withoutDBus() {
        pizarra::ScreenSaverInhibitor inhibitor;
        inhibitor.inhibit();
        QVERIFY(!inhibitor.inhibiting());
    }
};

#endif

QTEST_GUILESS_MAIN(TstScreenSaverInhibitor)
#include "tst_screen_saver_inhibitor.moc"
