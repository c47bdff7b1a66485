// pizarra-ctl with no board running: sign-in and board write the device settings as the screens
// do, so that the next start opens the chosen board; commands that need a board say there is
// none. A board that starts while the settings are written never reads them half-way.

#include "demo_service.h"
#include "support_control.h"

#include <QtTest>

using controltest::CtlRun;
using controltest::ShopDisplay;
using pizarra::demo::DemoService;
using pizarra::demo::ScriptedAnswer;

class ControlOfflineTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_service = std::make_unique<DemoService>();
        QVERIFY(m_service->start());
        m_display = std::make_unique<ShopDisplay>();
    }
    // The display goes first, because a test may have started a board in it that still uses the
    // service.
    void cleanup() {
        m_display.reset();
        m_service.reset();
    }

    void commandsThatNeedABoard_data();
    void commandsThatNeedABoard();
    void boardRefusedWhileSignedOut();
    void preparedDisplayStartsOnItsBoard_data();
    void preparedDisplayStartsOnItsBoard();
    void refusalStoresNothing();
    void serviceUrlProblems_data();
    void serviceUrlProblems();
    void boardNeverReadsAHalfWrittenStore();
    void boardStartingWaitsForTheWrite();
    void leftLockLocksNobodyOut_data();
    void leftLockLocksNobodyOut();
    void clientKilledHoldingTheLock();

private:
    // Starts pizarra-ctl's sign-in for the next start against a service that answers only when
    // the test says so (releaseHeld): it holds the display's lock meanwhile.
    void signInHeld(QProcess& ctl, const QStringList& extra = {}) {
        ScriptedAnswer held;
        held.held = true;
        held.body = R"({"data":[{"id":"tienda-9"}]})";
        m_service->script("/api/signin", held);
        ctl.setProcessEnvironment(m_display->environment());
        testsupport::startProgram(
            ctl, controltest::kCtl,
            QStringList{QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--service-url"), m_service->baseUrl().toString()} +
                extra);
        QVERIFY(ctl.waitForStarted());
        ctl.write("pizarra2026\n");
        ctl.closeWriteChannel();
    }

    std::unique_ptr<DemoService> m_service;
    std::unique_ptr<ShopDisplay> m_display;
};

// The last row asks for the demo display, which has an interface of its own and must report a
// missing board in the same way.
void ControlOfflineTest::commandsThatNeedABoard_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("status") << QStringList{QStringLiteral("status")};
    QTest::newRow("sign-out") << QStringList{QStringLiteral("sign-out")};
    QTest::newRow("refresh") << QStringList{QStringLiteral("refresh")};
    QTest::newRow("screenshot") << QStringList{QStringLiteral("screenshot"),
                                               QStringLiteral("x.png")};
    QTest::newRow("demo status") << QStringList{QStringLiteral("--demo"), QStringLiteral("status")};
}

void ControlOfflineTest::commandsThatNeedABoard() {
    QFETCH(QStringList, arguments);
    const CtlRun run = m_display->ctl(arguments);
    // Status 4 is the one for a missing board, so a caller can tell it from a wrong argument or a
    // failed action.
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(run.err.startsWith(QStringLiteral("pizarra-ctl: no board is running")),
             qPrintable(run.err));
    // A command that could do nothing must not leave a settings file behind, as even an empty one
    // would make the display look used.
    QVERIFY(!QFileInfo::exists(m_display->settingsFile()));
}

// A signed-out display takes no board: none would show results, and the next start shows the
// sign-in screen whatever is stored.
void ControlOfflineTest::boardRefusedWhileSignedOut() {
    for (const bool signedOutBefore : {false, true}) {
        if (signedOutBefore)
            m_display->store(QStringLiteral("loggedIn2"), false);
        const CtlRun run = m_display->ctl({QStringLiteral("board"), QStringLiteral("loteria")});
        QCOMPARE(run.exitCode, 5);
        QVERIFY2(run.err.startsWith(QStringLiteral("pizarra-ctl: not signed in")),
                 qPrintable(run.err));
        QVERIFY(!m_display->stored(QStringLiteral("selectedScreen2")).isValid());
    }
}

// Each row pairs one way of finding the service with one board, so three rows cover the three ways
// and the three boards without trying all nine pairs. The identifier is the stored word and the
// screen the reported one, such as "doble" and "ambos".
void ControlOfflineTest::preparedDisplayStartsOnItsBoard_data() {
    QTest::addColumn<QString>("urlFrom"); // where pizarra-ctl finds the service
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("screen");
    QTest::newRow("--service-url, --board") << "option"
                                            << "loteria"
                                            << "loteria"
                                            << "loteria";
    QTest::newRow("environment, board command") << "environment"
                                                << "ambos"
                                                << "doble"
                                                << "ambos";
    QTest::newRow("service.env, --board") << "file"
                                          << "animalitos"
                                          << "main"
                                          << "animalitos";
}

// Signs in without a board, checks what was written, and then starts a real board on it. The last
// step is what proves that both programs agree on the file's keys and values.
void ControlOfflineTest::preparedDisplayStartsOnItsBoard() {
    QFETCH(QString, urlFrom);
    QFETCH(QString, board);
    QFETCH(QString, identifier);
    QFETCH(QString, screen);
    const QString url = m_service->baseUrl().toString();
    QStringList arguments{QStringLiteral("sign-in"), QStringLiteral("--user"),
                          QStringLiteral("demo")};
    QProcessEnvironment extra;
    if (urlFrom == QLatin1String("option")) {
        arguments << QStringLiteral("--service-url") << url;
    } else if (urlFrom == QLatin1String("environment")) {
        // The display's environment has this variable removed, so it is given for the sign-in run
        // alone.
        extra.insert(QStringLiteral("PIZARRA_SERVICE_URL"), url);
    } else {
        // As the unit reads it: the older folder first, the newer one wins.
        QVERIFY(QDir().mkpath(m_display->configDir() + QStringLiteral("/Pizarra")));
        QVERIFY(QDir().mkpath(m_display->configDir() + QStringLiteral("/pizarra")));
        // This file names a port where nothing listens. If it were to win over the newer one, the
        // sign-in would fail with status 3 instead of quietly passing.
        QFile old(m_display->configDir() + QStringLiteral("/pizarra/service.env"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("PIZARRA_SERVICE_URL=http://127.0.0.1:1/old\n");
        old.close();
        QFile env(m_display->configDir() + QStringLiteral("/Pizarra/service.env"));
        QVERIFY(env.open(QIODevice::WriteOnly));
        // The comment line, the spaces around the equals sign and the quotes are all there to be
        // handled: taken literally, they would make the address unusable.
        env.write("# the display's service\nPIZARRA_SERVICE_URL = \"" + url.toUtf8() + "\"\n");
        env.close();
    }
    // In the environment row the board is left out of the sign-in and chosen with a command of its
    // own afterwards, so both ways of storing a choice are covered.
    const bool boardCommand = urlFrom == QLatin1String("environment");
    if (!boardCommand)
        arguments << QStringLiteral("--board") << board;

    const CtlRun signIn = m_display->ctl(arguments, "pizarra2026\n", extra);
    QVERIFY2(signIn.exitCode == 0, qPrintable(signIn.describe()));
    QVERIFY2(signIn.out.contains(QStringLiteral("no board running")), qPrintable(signIn.out));
    // Exactly one request in all: without a board the program signs in and fetches no results.
    QCOMPARE(m_service->seenRequests().size(), 1);
    QCOMPARE(m_service->seenRequests().first().path, QByteArray("/api/signin"));
    if (boardCommand) {
        // Runs without the service variable, since storing a choice for the next start does not
        // need the service.
        const CtlRun chosen = m_display->ctl({QStringLiteral("board"), board});
        QVERIFY2(chosen.exitCode == 0, qPrintable(chosen.describe()));
        QVERIFY2(chosen.out.contains(QStringLiteral("the next start shows ") + screen),
                 qPrintable(chosen.out));
    }
    // Written as the screens write them.
    QCOMPARE(m_display->stored(QStringLiteral("idUsuario2")).toString(),
             QString::fromLatin1(pizarra::demo::kDemoUserId));
    QCOMPARE(m_display->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    QCOMPARE(m_display->stored(QStringLiteral("selectedScreen2")).toString(), identifier);
    // The file tells who is signed in, so neither the group nor others may read it.
    QCOMPARE(QFileInfo(m_display->settingsFile()).permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    // The next start opens that board, signed in.
    QVERIFY(m_display->startBoard({QStringLiteral("--service-url"), url}));
    QVERIFY(m_display->waitForScreen(screen, true));
}

// Offline the program writes the settings itself, so it must wait for the service's answer before
// it stores either the sign-in or the board named with it.
void ControlOfflineTest::refusalStoresNothing() {
    ScriptedAnswer refusal;
    refusal.status = 401;
    refusal.body = R"({"response":"Usuario bloqueado"})";
    m_service->script("/api/signin", refusal);
    const CtlRun run =
        m_display->ctl({QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--board"), QStringLiteral("loteria"),
                        QStringLiteral("--service-url"), m_service->baseUrl().toString()},
                       "x\n");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("refused: Usuario bloqueado"));
    QVERIFY(!m_display->stored(QStringLiteral("loggedIn2")).isValid());
    QVERIFY(!m_display->stored(QStringLiteral("selectedScreen2")).isValid());
}

// The rows differ in how far the program gets: an unusable address, a demo display or an unknown
// board is rejected with status 2, while a usable address with nobody behind it is tried and gives
// status 3.
void ControlOfflineTest::serviceUrlProblems_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    const QStringList signIn{QStringLiteral("sign-in"), QStringLiteral("--user"),
                             QStringLiteral("demo")};
    QTest::newRow("plain http off loopback")
        << signIn + QStringList{QStringLiteral("--service-url"),
                                QStringLiteral("http://resultados.example.net")}
        << 2 << QStringLiteral("unusable service URL");
    QTest::newRow("nothing listens") << signIn + QStringList{QStringLiteral("--service-url"),
                                                             QStringLiteral("http://127.0.0.1:1")}
                                     << 3 << QStringLiteral("sign-in failed");
    // A demo sign-in cannot be prepared in advance; the message tells the user to start the demo
    // board first.
    QTest::newRow("demo display, no board") << QStringList{QStringLiteral("--demo")} + signIn << 2
                                            << QStringLiteral("start pizarra --demo first");
    QTest::newRow("unknown board") << QStringList{QStringLiteral("board"), QStringLiteral("todas")}
                                   << 2 << QStringLiteral("unknown board");
}

void ControlOfflineTest::serviceUrlProblems() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    // Every row gets a password on standard input, so a missing one cannot be the reason for the
    // error.
    const CtlRun run = m_display->ctl(arguments, "x\n");
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY(!m_display->stored(QStringLiteral("loggedIn2")).isValid());
}

// A file rewritten in place would now and then be read empty or cut short. Here one process
// rewrites it all the time while this one reads, and each read must find every value that does not
// change.
void ControlOfflineTest::boardNeverReadsAHalfWrittenStore() {
    // A store with more than the three values, so that a save takes more than one write.
    for (int i = 0; i < 200; ++i)
        m_display->store(QStringLiteral("extra/key%1").arg(i), QString(200, u'v'));
    m_display->store(QStringLiteral("idUsuario2"), QStringLiteral("tienda-7"));
    // Stored as a boolean but read back from the file as the text "true", which is what the loop
    // compares.
    m_display->store(QStringLiteral("loggedIn2"), true);

    // pizarra-ctl writes the store again and again, as fast as it can...
    QProcess writer;
    writer.setProcessEnvironment(m_display->environment());
    // The argument after the script becomes "$0" in the shell, so the program's path needs no
    // quoting inside the script. Sixty rounds with two commands each make 120 writes, and the
    // first failing command ends the script with status 1.
    writer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("for i in $(seq 60); do \"$0\" board loteria && \"$0\" board "
                                 "animalitos || exit 1; done"),
                  controltest::kCtl});
    QVERIFY(writer.waitForStarted());
    // ...while a reader loads it the way a starting board does, each time afresh.
    int loads = 0;
    // Collects the distinct choices that were read, so that the end of the test can tell whether
    // the reads fell between the writes.
    QSet<QString> seen;
    while (writer.state() != QProcess::NotRunning) {
        // A new object in each round, so that values loaded in an earlier round are not simply
        // looked at again.
        QSettings settings(m_display->settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.status(), QSettings::NoError);
        QCOMPARE(settings.value(QStringLiteral("idUsuario2")).toString(),
                 QStringLiteral("tienda-7"));
        QCOMPARE(settings.value(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
        // One of the 200 filler values. A file that was cut short could still hold the sign-in and
        // yet lack this.
        QCOMPARE(settings.value(QStringLiteral("extra/key199")).toString(), QString(200, u'v'));
        const QString screen = settings.value(QStringLiteral("selectedScreen2")).toString();
        // Empty is allowed because no board is chosen until the first command has written one.
        // After that only the two stored words can appear.
        QVERIFY2(screen.isEmpty() || screen == QLatin1String("main") ||
                     screen == QLatin1String("loteria"),
                 qPrintable(screen));
        seen.insert(screen);
        ++loads;
        // Returns at once, but it is needed: without an event loop this call is what notices that
        // the writer has ended, and without it the loop would not stop.
        writer.waitForFinished(0);
    }
    // Checked before the exit code, which means nothing if the process crashed.
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    // The reads did overlap the writes.
    QVERIFY2(seen.contains(QStringLiteral("main")) && seen.contains(QStringLiteral("loteria")),
             qPrintable(QString::number(loads)));
}

void ControlOfflineTest::boardStartingWaitsForTheWrite() {
    QProcess ctl;
    signInHeld(ctl, {QStringLiteral("--board"), QStringLiteral("loteria")});
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->seenRequests().isEmpty(), 30'000);

    // A board started now waits for that sign-in before it reads the settings...
    QProcess board;
    board.setProcessEnvironment(m_display->environment());
    testsupport::startProgram(board, controltest::kPizarra,
                              {QStringLiteral("--service-url"), m_service->baseUrl().toString()});
    QVERIFY(board.waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += board.readAllStandardError()).contains("waiting for"),
                             30'000);
    // It must not get past the lock while pizarra-ctl holds it: its interface stays closed (it
    // would open it within a second or so, settings read, if it went on).
    // An absence has no moment to wait for: a few seconds in which it would have happened.
    (void)QTest::qWaitFor(
        [&] { return (said += board.readAllStandardError()).contains("control interface at"); },
        3'000);
    QVERIFY2(!said.contains("control interface at"), said.constData());
    m_service->releaseHeld();
    QVERIFY(ctl.waitForFinished(60'000));
    QCOMPARE(ctl.exitCode(), 0);
    // ...and opens the board it stored.
    QVERIFY(m_display->waitForScreen(QStringLiteral("loteria"), true));
    board.terminate();
    QVERIFY(board.waitForFinished(30'000));
}

// What a lock file can hold after its writer died at any point of writing it (the lock is the
// open file's, so none of it holds anyone).
void ControlOfflineTest::leftLockLocksNobodyOut_data() {
    QTest::addColumn<QByteArray>("left");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("half a pid") << QByteArray("4");
    QTest::newRow("a dead process's pid") << QByteArray("999999999\n");
    // The pid of a live process (this test's own), with an application and a host.
    QTest::newRow("a live process's pid")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\npizarra-ctl\nshop\n";
    QTest::newRow("junk") << QByteArray("\xff\xfe junk", 8);
}

void ControlOfflineTest::leftLockLocksNobodyOut() {
    QFETCH(QByteArray, left);
    const QString folder = m_display->runtimeDir() + QStringLiteral("/pizarra");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner));
    QFile lock(folder + QStringLiteral("/control.lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(left);
    lock.close();
    m_display->store(QStringLiteral("loggedIn2"), true);

    // pizarra-ctl finds no board and writes the settings itself...
    const CtlRun chosen = m_display->ctl({QStringLiteral("board"), QStringLiteral("loteria")});
    QVERIFY2(chosen.exitCode == 0, qPrintable(chosen.describe()));
    QCOMPARE(m_display->stored(QStringLiteral("selectedScreen2")).toString(),
             QStringLiteral("loteria"));
    // ...and a board takes the lock and serves.
    QVERIFY(
        m_display->startBoard({QStringLiteral("--service-url"), m_service->baseUrl().toString()}));
    QVERIFY(m_display->waitForScreen(QStringLiteral("loteria"), true));
    QVERIFY(!m_display->boardOutput().contains("control interface off"));
}

// pizarra-ctl killed while it holds the lock (a sign-in for the next start whose answer never
// comes): the lock goes with it.
void ControlOfflineTest::clientKilledHoldingTheLock() {
    QProcess ctl;
    signInHeld(ctl);
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->seenRequests().isEmpty(), 30'000);
    ctl.kill();
    QVERIFY(ctl.waitForFinished(30'000));

    const CtlRun status = m_display->ctl({QStringLiteral("status")});
    QCOMPARE(status.exitCode, 4);
    QVERIFY2(status.err.startsWith(QStringLiteral("pizarra-ctl: no board is running")),
             qPrintable(status.err));
    QVERIFY(
        m_display->startBoard({QStringLiteral("--service-url"), m_service->baseUrl().toString()}));
    QVERIFY(!m_display->boardOutput().contains("waiting for"));
    m_service->releaseHeld();
}

// The test process needs only an event loop and no windows; those are opened by the boards it
// starts.
QTEST_GUILESS_MAIN(ControlOfflineTest)
#include "tst_control_offline.moc"
