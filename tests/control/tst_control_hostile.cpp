// Clients that misbehave on the control socket: a huge line, one that never finishes its request,
// a flood of connections, lines that are not requests. Each is dropped or refused, and the board
// goes on answering a good client.

#include "control_protocol.h"
#include "support_control.h"

#include <QLocalSocket>
#include <QtTest>

using controltest::CtlRun;
using controltest::ShopDisplay;

// Opens the control socket directly, sends what a well-behaved client would not, and then checks
// with the real control program that the board still answers. One demo board serves all the tests:
// it is started once before the first and stopped after the last, so no test may stop it or leave
// it changed. A raw client comes from connectRaw(), and untilClosed() collects what the board
// sends until it hangs up. Damage done by one test would therefore also show in those after it.
class ControlHostileTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once for the whole class; if the board does not start, none of the tests is run.
    void initTestCase() {
        m_display = std::make_unique<ShopDisplay>();
        QVERIFY(m_display->startBoard({QStringLiteral("--demo")}));
        // The socket's place is built by hand here, because the raw clients need it without going
        // through the control program. It has to match the folder the demo board uses.
        m_socket = QDir(m_display->runtimeDir()).filePath(QStringLiteral("pizarra-demo/control"));
    }
    // Destroying the display stops the board through its destructor.
    void cleanupTestCase() { m_display.reset(); }

    void placeIsPrivate();
    void hugeLineIsDropped();
    void slowClientIsDropped();
    void floodDoesNotLockOut();
    void badRequests_data();
    void badRequests();
    void noPrivateRuntimeFolder();

private:
    // The exit status alone would not show that a document came back, so the output must also hold
    // a "screen" key. This checks that an answer comes, not how fast: ctl() allows the program up
    // to two minutes.
    bool goodClientAnswered() const {
        const CtlRun run = m_display->ctl({QStringLiteral("--demo"), QStringLiteral("status")});
        return run.exitCode == 0 && run.out.contains(QStringLiteral("\"screen\""));
    }
    // Gives null if the board does not accept within ten seconds, so callers check the pointer
    // before using it.
    std::unique_ptr<QLocalSocket> connectRaw() const {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(m_socket);
        // The move is needed: inside a conditional expression the local pointer would otherwise be
        // copied, which unique_ptr does not allow.
        return socket->waitForConnected(10'000) ? std::move(socket) : nullptr;
    }
    // Waits until the board closes socket; what it sent before is returned.
    static QByteArray untilClosed(QLocalSocket& socket, int timeoutMs) {
        QByteArray received;
        QDeadlineTimer deadline(timeoutMs);
        while (socket.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired()) {
            // No event loop runs here, so this wait is also what lets the socket notice that the
            // other side has closed. Its short limit keeps the deadline checked about ten times a
            // second.
            socket.waitForReadyRead(100);
            received += socket.readAll();
        }
        // Takes what is still buffered when the socket was already closed on entry and the loop
        // never ran.
        received += socket.readAll();
        return received;
    }

    std::unique_ptr<ShopDisplay> m_display;
    QString m_socket;
};

// The folder must give group and others no permission at all. The socket itself is checked for
// reading and writing only.
void ControlHostileTest::placeIsPrivate() {
    const QFileInfo folder(QFileInfo(m_socket).absolutePath());
    QCOMPARE(folder.permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    const QFileInfo socket(m_socket);
    QVERIFY(socket.exists());
    QCOMPARE(socket.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                     QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

// The limit on a request has to act while the line is still arriving, since this line never ends.
// The board must hang up long before the client gives up.
void ControlHostileTest::hugeLineIsDropped() {
    auto socket = connectRaw();
    QVERIFY(socket);
    // Far more than a request may hold, with no line end: written until the board cuts it off.
    const QByteArray chunk(64 * 1024, 'x');
    qint64 sent = 0;
    // The upper bound is 64 MiB, or 1024 chunks of 64 KiB. It ends the test if the board never
    // hangs up.
    while (socket->state() == QLocalSocket::ConnectedState && sent < 64 * 1024 * 1024) {
        if (socket->write(chunk) < 0)
            break;
        // Without this wait the data would only pile up in the client's own buffer, and the
        // closing by the board would go unnoticed.
        socket->waitForBytesWritten(1000);
        sent += chunk.size();
    }
    untilClosed(*socket, 30'000);
    QCOMPARE(socket->state(), QLocalSocket::UnconnectedState);
    // Less than the bound means that the loop ended because the board cut the connection, not
    // because the client ran out of chunks.
    QVERIFY2(sent < 64 * 1024 * 1024, "the board kept reading an endless line");
    QVERIFY(goodClientAnswered());
}

// The unfinished request stays open while a good client is served, which shows that the board does
// not wait on one connection at a time. Only then is the time limit itself checked.
void ControlHostileTest::slowClientIsDropped() {
    auto socket = connectRaw();
    QVERIFY(socket);
    // Half a request, then nothing: the board does not wait for the rest for ever.
    socket->write(R"({"command":"sta)");
    socket->waitForBytesWritten(1000);
    QVERIFY(goodClientAnswered()); // meanwhile others are served
    // The minute is the test's patience, not the board's limit: any limit shorter than that
    // passes.
    untilClosed(*socket, 60'000);
    QCOMPARE(socket->state(), QLocalSocket::UnconnectedState);
}

void ControlHostileTest::floodDoesNotLockOut() {
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 64; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(m_socket);
        idle.push_back(std::move(socket));
    }
    for (auto& socket : idle)
        socket->waitForConnected(1000);
    // Sixty-four connections that say nothing: a good client still gets its answer at once.
    QVERIFY(goodClientAnswered());
    QVERIFY(goodClientAnswered());
    // And most of the idle ones have been let go already.
    int open = 0;
    for (auto& socket : idle) {
        socket->waitForReadyRead(10);
        open += socket->state() == QLocalSocket::ConnectedState;
    }
    QVERIFY2(open <= 8, qPrintable(QString::number(open)));
    // Each drop is the same line: the log holds the first and then counts (once the run is
    // closed by another line, or its interval has passed), not a line per drop.
    QVERIFY(goodClientAnswered());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said = m_display->boardOutput())
                                 .contains("making room for a newer "
                                           "client [repeated"),
                             20'000);
    const qsizetype lines = said.count("making room");
    QVERIFY2(lines <= 3, said.constData());
}

// Each row is one complete line with its line end. The end is added as a separate literal where
// the request is a raw string, because "\n" inside a raw string would be two plain characters.
void ControlHostileTest::badRequests_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << QByteArray("hola\n") << QString();
    QTest::newRow("not an object") << QByteArray("[1,2]\n") << QStringLiteral("not a JSON object");
    QTest::newRow("unknown command") << QByteArray(R"({"command":"rm -rf"})"
                                                   "\n")
                                     << QStringLiteral("unknown command");
    QTest::newRow("unknown board") << QByteArray(R"({"command":"board","board":"../x"})"
                                                 "\n")
                                   << QStringLiteral("unknown board");
    QTest::newRow("sign-in without password") << QByteArray(R"({"command":"sign-in","user":"demo"})"
                                                            "\n")
                                              << QStringLiteral("\"password\" is missing");
    // Brackets nested 100000 deep would strain a parser that recurses. Together with the line end
    // this is 100001 bytes, and badRequests() compares that size with the protocol's limit to
    // choose what to expect.
    QTest::newRow("deep") << QByteArray(100'000, '[') + "\n" << QString();
    // The byte 0xff never occurs in valid UTF-8. The escape ends at the backslash that follows it,
    // so it cannot swallow further characters.
    QTest::newRow("not UTF-8") << QByteArray("{\"command\":\"st\xff\"}\n")
                               << QStringLiteral("UTF-8");
}

// A line within the limit gets a readable answer that says what is wrong, and a longer one gets
// none. Either way the board closes the connection and stays alive.
void ControlHostileTest::badRequests() {
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    auto socket = connectRaw();
    QVERIFY(socket);
    socket->write(line);
    const QByteArray answerLine = untilClosed(*socket, 30'000).trimmed();
    // The size includes the line end, as that is sent too.
    if (line.size() <= pizarra::control::kMaxRequestBytes) {
        QString parseError;
        const auto answer = pizarra::control::parseAnswer(answerLine, &parseError);
        QVERIFY2(answer, qPrintable(parseError + u' ' + QString::fromUtf8(answerLine)));
        QCOMPARE(answer->outcome, pizarra::control::Outcome::Invalid);
        QVERIFY2(answer->message.contains(error), qPrintable(answer->message));
    } else {
        QVERIFY(answerLine.isEmpty()); // simply dropped
    }
    QVERIFY(goodClientAnswered());
    // The answer just received came through a new connection; this makes sure that it is still the
    // process started at the beginning.
    QCOMPARE(m_display->board()->state(), QProcess::Running);
}

void ControlHostileTest::noPrivateRuntimeFolder() {
    // pizarra-ctl never falls back to a shared place.
    QProcessEnvironment none;
    // ctl() lays these extra variables over the display's own environment, so just this one
    // differs and everything else stays as in a normal run.
    none.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    const CtlRun unset =
        m_display->ctl({QStringLiteral("--demo"), QStringLiteral("status")}, {}, none);
    // A demo board is running all this time, so status 2 shows that the program stops at the
    // folder check and does not search elsewhere for a socket.
    QCOMPARE(unset.exitCode, 2);
    QVERIFY2(unset.err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(unset.err));

    const QString open = m_display->path(QStringLiteral("open-runtime"));
    QVERIFY(QDir().mkpath(open));
    // In octal this is 0705: everything for the owner, nothing for the group, reading and entering
    // for others. The two rights for others are what must be objected to.
    QVERIFY(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther));
    QProcessEnvironment shared;
    shared.insert(QStringLiteral("XDG_RUNTIME_DIR"), open);
    const CtlRun loose =
        m_display->ctl({QStringLiteral("--demo"), QStringLiteral("status")}, {}, shared);
    QCOMPARE(loose.exitCode, 2);
    QVERIFY2(loose.err.contains(QStringLiteral("open to other users")), qPrintable(loose.err));
    // The refusal comes before anything is created in the shared folder.
    QVERIFY(!QFileInfo::exists(QDir(open).filePath(QStringLiteral("pizarra-demo"))));
}

QTEST_GUILESS_MAIN(ControlHostileTest)
#include "tst_control_hostile.moc"
