// Each pizarra-ctl command against a running board: the screen it shows afterwards, what the
// results service received, what the device settings hold, and the command's line and status.

#include "demo_service.h"
#include "support_control.h"

#include <QImage>
#include <QtTest>

using controltest::CtlRun;
using controltest::ShopDisplay;
using pizarra::demo::DemoService;
using pizarra::demo::ScriptedAnswer;
using pizarra::demo::SeenRequest;

namespace {

// The ampersand is what tests the form encoding: sent unescaped, it would split the field in
// formField() and leave only "contraseña " to compare.
const QByteArray kPassword = "contraseña & clave=secreta 7";

// Matches the method exactly and the path by its start, so "/api/signout/" also finds a path that
// ends in a user id. The result is a snapshot: a test that waits for a request has to call this
// again on each try, as the QTRY macros do with their expression.
QList<SeenRequest> requestsTo(const DemoService& service, const QByteArray& method,
                              const QByteArray& pathStart) {
    QList<SeenRequest> found;
    for (const SeenRequest& r : service.seenRequests()) {
        if (r.method == method && r.path.startsWith(pathStart))
            found << r;
    }
    return found;
}

// The sign-in form as the service decodes it.
QString formField(const QByteArray& body, const QString& name) {
    // Splitting comes before decoding, so an ampersand sent as %26 stays inside its value.
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (QString::fromUtf8(pair.left(eq)) == name) {
            // Only the first equals sign separates name from value; later ones stay in the value.
            QByteArray value = pair.mid(eq + 1);
            // A plus means a space in a form body and has to be replaced before percent-decoding,
            // or a real plus would be lost: "a%2Bb+c" becomes "a%2Bb c" and then "a+b c".
            value.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        }
    }
    // A missing field compares equal to an empty one, so a test for an empty value could not tell
    // them apart.
    return {};
}

} // namespace

// Drives a real board through pizarra-ctl and checks each command from several sides: its exit
// status and text, the requests the local service saw, the settings file, and the screen the board
// reports. The tests expect status 0 for success, 1 for a refusal by the service, 2 for arguments
// or a password file that cannot be used, 3 for an action that failed, 4 when no board runs and 5
// when nobody is signed in. Service and display are made anew around each test, so request counts
// start from nothing and settings from an empty folder.
class ControlCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_service = std::make_unique<DemoService>();
        // A failure here leaves init() before the display exists; Qt Test then skips the test
        // function, so the helpers do not meet a null m_display.
        QVERIFY(m_service->start());
        m_display = std::make_unique<ShopDisplay>();
    }
    void cleanup() {
        // The display goes first because its destructor stops the board, which may still be
        // talking to the service.
        m_display.reset();
        m_service.reset();
    }

    void signInWithBoardThenSwitchAndSignOut();
    void signInShowsTheChooser();
    void refusalPrintsTheServiceText_data();
    void refusalPrintsTheServiceText();
    void failureSaysWhatFailed();
    void refreshFetchesNow();
    void screenshotWritesTheWindow();
    void passwordNeverLeaves_data();
    void passwordNeverLeaves();
    void demoDisplayHasItsOwnInterface();

private:
    // Returns once the board has answered a status command, so a test can send its own command
    // straight away. The address goes in as an option because ShopDisplay::environment() removes
    // the variable for it.
    bool startSignedOutBoard() {
        return m_display->startBoard(
            {QStringLiteral("--service-url"), m_service->baseUrl().toString()});
    }
    // Writes the password with a line end, which the command has to strip: the test compares what
    // the service received with kPassword alone. The file is flushed and closed when out goes out
    // of scope, before the command reads it.
    QString passwordFile() {
        const QString file = m_display->path(QStringLiteral("password"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(kPassword + "\n");
        return file;
    }

    // Declared before m_display, so that plain member destruction also ends the board before the
    // service.
    std::unique_ptr<DemoService> m_service;
    std::unique_ptr<ShopDisplay> m_display;
};

// One session from start to end: sign in with a board chosen, switch through the other boards,
// sign out. Each step relies on the state the one before it left, so the order matters.
void ControlCommandsTest::signInWithBoardThenSwitchAndSignOut() {
    QVERIFY(startSignedOutBoard());
    QVERIFY(m_display->waitForScreen(QStringLiteral("inicio_sesion"), false));

    // Drops whatever the board asked for while starting, so that the count of one below belongs to
    // the command.
    m_service->clearSeenRequests();
    const CtlRun signIn =
        m_display->ctl({QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--board"), QStringLiteral("loteria")},
                       "pizarra2026\n");
    QCOMPARE(signIn.exitCode, 0);
    QVERIFY2(signIn.out.contains(QStringLiteral("signed in")), qPrintable(signIn.describe()));
    // ctl() trims the output, so the final line end is already gone and any newline left would
    // mean a second line.
    QCOMPARE(signIn.out.count(u'\n'), 0); // one line
    // The sign-in screen's own request reached the service.
    const auto posts = requestsTo(*m_service, "POST", "/api/signin");
    // Checked before first(), which needs a list that is not empty.
    QCOMPARE(posts.size(), 1);
    QCOMPARE(formField(posts.first().body, QStringLiteral("user")), QStringLiteral("demo"));
    QCOMPARE(formField(posts.first().body, QStringLiteral("password")),
             QStringLiteral("pizarra2026"));
    // Stored as the screens store it, and the board shows.
    QCOMPARE(m_display->stored(QStringLiteral("idUsuario2")).toString(),
             QString::fromLatin1(pizarra::demo::kDemoUserId));
    // An INI file gives values back as text, hence the comparison with "true". These reads do not
    // retry, so the settings must already be in the file when the command returns.
    QCOMPARE(m_display->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    QCOMPARE(m_display->stored(QStringLiteral("selectedScreen2")).toString(),
             QStringLiteral("loteria"));
    QVERIFY(m_display->waitForScreen(QStringLiteral("loteria"), true));
    // The board it opened fetches its results.
    QTRY_VERIFY_WITH_TIMEOUT(!requestsTo(*m_service, "GET", "/resultados/").isEmpty(), 30'000);

    // The chooser's other choices.
    const struct {
        // The word on the command line, the identifier in the settings and the reported screen are
        // separate vocabularies: "ambos" is stored as "doble", and "animalitos" as "main". Only
        // "loteria", used above, is the same in all three.
        const char* name;
        const char* identifier;
        const char* screen;
    } choices[] = {{"ambos", "doble", "ambos"}, {"animalitos", "main", "animalitos"}};
    // The board starts on loteria and no choice repeats the one before, so every pass needs a real
    // change of screen.
    for (const auto& choice : choices) {
        const CtlRun board =
            m_display->ctl({QStringLiteral("board"), QString::fromLatin1(choice.name)});
        QVERIFY2(board.exitCode == 0, qPrintable(board.describe()));
        QCOMPARE(m_display->stored(QStringLiteral("selectedScreen2")).toString(),
                 QString::fromLatin1(choice.identifier));
        QVERIFY(m_display->waitForScreen(QString::fromLatin1(choice.screen), true));
    }

    // The boards' log-out sequence.
    m_service->clearSeenRequests();
    const CtlRun signOut = m_display->ctl({QStringLiteral("sign-out")});
    QVERIFY2(signOut.exitCode == 0, qPrintable(signOut.describe()));
    QCOMPARE(requestsTo(*m_service, "POST", "/api/signout/").size(), 1);
    // The path has to end in the user id that sign-in stored.
    QCOMPARE(requestsTo(*m_service, "POST", "/api/signout/").first().path,
             QByteArray("/api/signout/") + pizarra::demo::kDemoUserId);
    QVERIFY(m_display->waitForScreen(QStringLiteral("inicio_sesion"), false));
    // Sign-out writes resting values and leaves the keys in place, unlike a display that never
    // signed in, where stored() is invalid. They may reach the file after the command returns, so
    // these checks retry.
    QTRY_COMPARE_WITH_TIMEOUT(m_display->stored(QStringLiteral("loggedIn2")).toString(),
                              QStringLiteral("false"), 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(m_display->stored(QStringLiteral("selectedScreen2")).toString(),
                              QStringLiteral("inicio"), 10'000);
}

void ControlCommandsTest::signInShowsTheChooser() {
    QVERIFY(startSignedOutBoard());
    QVERIFY(m_display->waitForScreen(QStringLiteral("inicio_sesion"), false));
    // The password file is named before it exists, so the first attempt must stop inside the
    // command.
    const CtlRun signIn =
        m_display->ctl({QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--password-file"), m_display->path(QStringLiteral("pw"))},
                       {});
    QCOMPARE(signIn.exitCode, 2); // no such file: nothing sent
    QVERIFY(requestsTo(*m_service, "POST", "/api/signin").isEmpty());

    QFile pw(m_display->path(QStringLiteral("pw")));
    QVERIFY(pw.open(QIODevice::WriteOnly));
    pw.write("pizarra2026\n");
    // Closing flushes the password to disk before the other program opens the file.
    pw.close();
    const CtlRun again =
        m_display->ctl({QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--password-file"), pw.fileName()});
    QVERIFY2(again.exitCode == 0, qPrintable(again.describe()));
    QVERIFY2(again.out.contains(QStringLiteral("chooser")), qPrintable(again.out));
    // Signed in, on the sign-in screen with its chooser (the in-process test looks at the
    // chooser itself); no board chosen yet.
    QVERIFY(m_display->waitForScreen(QStringLiteral("inicio_sesion"), true));
    QCOMPARE(m_display->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    // Tests that the key is absent, not just empty: signing in without --board must not choose one
    // for the user.
    QVERIFY(!m_display->stored(QStringLiteral("selectedScreen2")).isValid());
}

void ControlCommandsTest::refusalPrintsTheServiceText_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::newRow("401") << 401 << QByteArray(R"({"response":"Usuario o contraseña inválidos"})")
                         << QStringLiteral("refused: Usuario o contraseña inválidos");
    QTest::newRow("400") << 400 << QByteArray(R"({"response":"Falta el usuario"})")
                         << QStringLiteral("refused: Falta el usuario");
    QTest::newRow("500") << 500 << QByteArray(R"({"response":"Servicio en mantenimiento"})")
                         << QStringLiteral("refused: Servicio en mantenimiento");
}

// The three rows differ in status, yet each carries a readable "response" text, and that makes it
// a refusal with exit status 1, even for a 500. Compare failureSaysWhatFailed(), where the answer
// has no such text and the status is 3.
void ControlCommandsTest::refusalPrintsTheServiceText() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QVERIFY(startSignedOutBoard());
    ScriptedAnswer refusal;
    refusal.status = status;
    refusal.body = body;
    m_service->script("/api/signin", refusal);
    const CtlRun run =
        m_display->ctl({QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--board"), QStringLiteral("ambos")},
                       "mala\n");
    QCOMPARE(run.exitCode, 1);
    // An exact match, possible because ctl() trims the line end; any prefix or extra line would
    // fail it.
    QCOMPARE(run.err, shown);
    QVERIFY(run.out.isEmpty());
    // Nothing stored, nothing shown.
    QVERIFY(!m_display->stored(QStringLiteral("loggedIn2")).isValid());
    QVERIFY(m_display->waitForScreen(QStringLiteral("inicio_sesion"), false));
}

void ControlCommandsTest::failureSaysWhatFailed() {
    QVERIFY(startSignedOutBoard());
    ScriptedAnswer garbage;
    // Only body and type are set. The status keeps its default, which the expected message shows
    // to be 200, so a successful status with an unreadable body must still count as a failure.
    garbage.body = "<html>proxy error</html>";
    garbage.contentType = "text/html";
    m_service->script("/api/signin", garbage);
    const CtlRun run = m_display->ctl(
        {QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo")}, "x\n");
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.startsWith(QStringLiteral("pizarra-ctl: sign-in failed: status 200")),
             qPrintable(run.err));
    QVERIFY(!m_display->stored(QStringLiteral("loggedIn2")).isValid());

    // The service gone: the network failure is named.
    m_service->stop();
    // The board is still running and takes the command; only its own request to the service fails,
    // hence 3 and not the 4 of a missing board.
    const CtlRun down = m_display->ctl(
        {QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo")}, "x\n");
    QCOMPARE(down.exitCode, 3);
    QVERIFY2(down.err.contains(QStringLiteral("sign-in failed")), qPrintable(down.err));
}

void ControlCommandsTest::refreshFetchesNow() {
    QVERIFY(startSignedOutBoard());
    // On the sign-in screen there is no board to refresh.
    const CtlRun none = m_display->ctl({QStringLiteral("refresh")});
    QCOMPARE(none.exitCode, 3);
    QVERIFY2(none.err.contains(QStringLiteral("no board")), qPrintable(none.err));

    // Signed out, no board is shown at all: the choice is refused with its own status.
    const CtlRun signedOut =
        m_display->ctl({QStringLiteral("board"), QStringLiteral("animalitos")});
    // Status 5 keeps "not signed in" apart from the 3 that refresh gave just above.
    QCOMPARE(signedOut.exitCode, 5);
    QVERIFY2(signedOut.err.contains(QStringLiteral("not signed in")), qPrintable(signedOut.err));
    QVERIFY(!m_display->stored(QStringLiteral("selectedScreen2")).isValid());
    QVERIFY(m_display->waitForScreen(QStringLiteral("inicio_sesion"), false));
    QVERIFY(requestsTo(*m_service, "GET", "/resultados/").isEmpty());

    const CtlRun signIn =
        m_display->ctl({QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--board"), QStringLiteral("animalitos")},
                       "pizarra2026\n");
    QVERIFY2(signIn.exitCode == 0, qPrintable(signIn.describe()));
    // Waits for the board's opening fetch to arrive first; otherwise it could be counted as the
    // one the refresh command causes.
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo(*m_service, "GET", "/resultados/").size(), 1, 30'000);
    // The refresh tick is 30 s away: the fetch that follows is the command's.
    const CtlRun run = m_display->ctl({QStringLiteral("refresh")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    // Read without waiting: refresh may return only after its fetch has reached the service.
    QCOMPARE(requestsTo(*m_service, "GET", "/resultados/").size(), 2);

    // A fetch that fails is reported as such.
    ScriptedAnswer broken;
    broken.status = 503;
    broken.body = "{}";
    m_service->script("/resultados/", broken);
    const CtlRun failed = m_display->ctl({QStringLiteral("refresh")});
    QCOMPARE(failed.exitCode, 3);
    QVERIFY2(failed.err.contains(QStringLiteral("animalitos")), qPrintable(failed.err));
}

void ControlCommandsTest::screenshotWritesTheWindow() {
    QVERIFY(startSignedOutBoard());
    const QString file = m_display->path(QStringLiteral("shot.png"));
    const CtlRun run = m_display->ctl({QStringLiteral("screenshot"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
    QVERIFY(run.out.contains(file));
    const QImage image(file);
    // The size that startBoard() passes with --size.
    QCOMPARE(image.size(), QSize(640, 360));
    // The sign-in screen: mostly its background colour.
    qint64 background = 0;
    // Every fourth pixel in both directions is enough: 160 by 90, or 14400 samples. The colour
    // must match exactly, with full alpha.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            background += image.pixel(x, y) == 0xFF777DF2;
    // More than half of the samples, that is over 7200, must be background.
    QVERIFY2(background > (image.width() / 4) * (image.height() / 4) / 2,
             qPrintable(QString::number(background)));

    // A file that cannot be written: said, with status 3.
    const CtlRun bad = m_display->ctl(
        {QStringLiteral("screenshot"), m_display->path(QStringLiteral("no/such/folder/x.png"))});
    // The parent folders do not exist, and the command is expected to fail and not create them.
    QCOMPARE(bad.exitCode, 3);
}

void ControlCommandsTest::passwordNeverLeaves_data() {
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("refused");
    QTest::newRow("standard input") << false << false;
    QTest::newRow("file") << true << false;
    QTest::newRow("refused") << false << true;
}

// Sends a password by file or standard input, checks that it arrived intact, then searches
// everything the two programs left behind for its bytes.
void ControlCommandsTest::passwordNeverLeaves() {
    QFETCH(bool, fromFile);
    QFETCH(bool, refused);
    QVERIFY(startSignedOutBoard());
    // The demo service knows its own password only: this one is accepted or refused by script.
    ScriptedAnswer answer;
    answer.status = refused ? 401 : 200;
    answer.body = refused ? QByteArray(R"({"response":"Contraseña incorrecta"})")
                          : QByteArray(R"({"data":[{"id":"tienda-7"}]})");
    // Set before the command runs, since the service would otherwise judge the password itself and
    // the accepted rows would fail.
    m_service->script("/api/signin", answer);
    QStringList arguments{QStringLiteral("sign-in"), QStringLiteral("--user"),
                          QStringLiteral("demo")};
    QByteArray input;
    QString file;
    if (fromFile) {
        file = passwordFile();
        arguments << QStringLiteral("--password-file") << file;
    } else {
        input = kPassword + "\n";
    }
    const CtlRun run = m_display->ctl(arguments, input);
    QCOMPARE(run.exitCode, refused ? 1 : 0);
    // It reached the service whole...
    const auto posts = requestsTo(*m_service, "POST", "/api/signin");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(formField(posts.first().body, QStringLiteral("password")),
             QString::fromUtf8(kPassword));
    // ...and nothing else: not the command line, not what either program printed, not the
    // board's log or any other file of the display but the one it was given in.
    for (const QString& a : arguments)
        QVERIFY(!a.toUtf8().contains(kPassword));
    QVERIFY(!run.out.toUtf8().contains(kPassword) && !run.err.toUtf8().contains(kPassword));
    // The search comes after the board has ended, so that its logs are complete and anything it
    // writes on exit is included.
    m_display->stopBoard();
    QVERIFY(!m_display->boardOutput().contains(kPassword));
    // Shows that the log searched above does cover the sign-in; an empty log would pass the check
    // before it without proving anything.
    QVERIFY(m_display->boardOutput().contains("sign-in requested from afar")); // it did log
    // Looks through the whole display folder, hidden files included: settings, both board logs and
    // the password file itself, which is then taken off the list.
    QStringList holding = m_display->filesHolding(kPassword);
    holding.removeAll(file);
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u' ')));

    // Offered on the command line, it is refused before anything is sent.
    const CtlRun offered =
        m_display->ctl({QStringLiteral("sign-in"), QStringLiteral("--user"), QStringLiteral("demo"),
                        QStringLiteral("--password=pizarra2026")});
    // The board is already stopped, so 2 and not 4 shows that the arguments are judged before a
    // board is looked for.
    QCOMPARE(offered.exitCode, 2);
    QVERIFY(offered.err.contains(QStringLiteral("never taken from the command line")));
    // Still the single request from the first sign-in.
    QCOMPARE(requestsTo(*m_service, "POST", "/api/signin").size(), 1);
}

// Runs only a demo board and addresses it with and without --demo, to show that control interface
// and settings file are separate for the two.
void ControlCommandsTest::demoDisplayHasItsOwnInterface() {
    QVERIFY(m_display->startBoard({QStringLiteral("--demo")}));
    // A fresh demo display starts signed in as the demo user, on the Animalitos board.
    QVERIFY(m_display->waitForScreen(QStringLiteral("animalitos"), true, true));
    // The real display's interface is not the demo's: no board there.
    const CtlRun real = m_display->ctl({QStringLiteral("status")});
    QCOMPARE(real.exitCode, 4);
    QVERIFY2(real.err.contains(QStringLiteral("no board is running")), qPrintable(real.err));
    const CtlRun board = m_display->ctl(
        {QStringLiteral("--demo"), QStringLiteral("board"), QStringLiteral("loteria")});
    QVERIFY2(board.exitCode == 0, qPrintable(board.describe()));
    QVERIFY(m_display->waitForScreen(QStringLiteral("loteria"), true, true));
    QCOMPARE(m_display->stored(QStringLiteral("selectedScreen2"), true).toString(),
             QStringLiteral("loteria"));
    // Neither the demo board nor the command without --demo may create the real display's
    // settings.
    QVERIFY(!QFileInfo::exists(m_display->settingsFile(false)));
}

// No GUI application is needed here: the board draws in its own process, and QImage reads the
// screenshot without one.
QTEST_GUILESS_MAIN(ControlCommandsTest)
#include "tst_control_commands.moc"
