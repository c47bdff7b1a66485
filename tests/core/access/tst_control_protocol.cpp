#include "control_protocol.h"

#include <QtTest>

using namespace pizarra::control;

Q_DECLARE_METATYPE(pizarra::control::Command)

class ControlProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void requestsRoundTrip_data();
    void requestsRoundTrip();
    void refusedRequests_data();
    void refusedRequests();
    void answersRoundTrip();
    void refusedAnswers_data();
    void refusedAnswers();
    void boardNames_data();
    void boardNames();
    void exitCodes();
};

void ControlProtocolTest::requestsRoundTrip_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("status") << Command::Status << QString() << QString() << QString();
    QTest::newRow("board") << Command::Board << "doble" << QString() << QString();
    QTest::newRow("sign-in") << Command::SignIn << QString() << "tienda 7"
                             << "a&b=c d\"ñ\\";
    QTest::newRow("sign-in, board") << Command::SignIn << "loteria"
                                    << "u"
                                    << "";
    QTest::newRow("sign-out") << Command::SignOut << QString() << QString() << QString();
    QTest::newRow("refresh") << Command::Refresh << QString() << QString() << QString();
    QTest::newRow("screenshot") << Command::Screenshot << QString() << QString() << QString();
}

void ControlProtocolTest::requestsRoundTrip() {
    QFETCH(Command, command);
    QFETCH(QString, board);
    QFETCH(QString, user);
    QFETCH(QString, password);
    const QByteArray line = encodeRequest({command, board, user, password});
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1); // one line, whatever the texts hold
    QString error;
    const std::optional<Request> back = parseRequest(line.chopped(1), &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->command, command);
    QCOMPARE(back->board, board);
    QCOMPARE(back->user, user);
    QCOMPARE(back->password, password);
}

void ControlProtocolTest::refusedRequests_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("not JSON") << QByteArray("status") << QString();
    QTest::newRow("array") << QByteArray("[]") << "not a JSON object";
    QTest::newRow("no command") << QByteArray("{}") << "\"command\" is missing";
    QTest::newRow("command a number") << QByteArray(R"({"command":1})") << "not a text";
    QTest::newRow("unknown command") << QByteArray(R"({"command":"reboot"})") << "unknown command";
    QTest::newRow("board without board")
        << QByteArray(R"({"command":"board"})") << "\"board\" is missing";
    QTest::newRow("board identifier, not name")
        << QByteArray(R"({"command":"board","board":"main"})") << "unknown board";
    QTest::newRow("board a list") << QByteArray(R"({"command":"board","board":["ambos"]})")
                                  << "not a text";
    QTest::newRow("sign-in, no user")
        << QByteArray(R"({"command":"sign-in","password":"x"})") << "\"user\" is missing";
    QTest::newRow("sign-in, bad board")
        << QByteArray(R"({"command":"sign-in","user":"u","password":"p","board":"x"})")
        << "unknown board";
    QTest::newRow("too long") << QByteArray(R"({"command":"status","x":")") +
                                     QByteArray(kMaxRequestBytes, 'a') + "\"}"
                              << "longer than";
    QTest::newRow("too deep") << QByteArray(R"({"command":"status","x":[[[[[[1]]]]]]})")
                              << QString();
    QTest::newRow("not UTF-8") << QByteArray("{\"command\":\"status\",\"x\":\"\xc3\"}") << "UTF-8";
}

void ControlProtocolTest::refusedRequests() {
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    QString why;
    QVERIFY(!parseRequest(line, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY2(why.contains(error), qPrintable(why));
}

void ControlProtocolTest::answersRoundTrip() {
    const QByteArray png("\x89PNG\r\n\x1a\n\0\xff", 10);
    const Answer answer{Outcome::Done, QStringLiteral("hecho: ñ"),
                        QByteArray(R"({"screen":"loteria","signedIn":true})"), png};
    const QByteArray line = encodeAnswer(answer);
    QCOMPARE(line.count('\n'), 1);
    QString error;
    const std::optional<Answer> back = parseAnswer(line.chopped(1), &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->outcome, Outcome::Done);
    QCOMPARE(back->message, answer.message);
    QCOMPARE(back->status, answer.status);
    QCOMPARE(back->picture, png);
    for (Outcome outcome :
         {Outcome::Refused, Outcome::Invalid, Outcome::Failed, Outcome::SignedOut}) {
        const auto plain =
            parseAnswer(encodeAnswer({outcome, QStringLiteral("x"), {}, {}}).chopped(1), &error);
        QVERIFY(plain);
        QCOMPARE(plain->outcome, outcome);
        QVERIFY(plain->status.isEmpty() && plain->picture.isEmpty());
    }
}

void ControlProtocolTest::refusedAnswers_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no outcome") << QByteArray(R"({"message":"x"})");
    QTest::newRow("unknown outcome") << QByteArray(R"({"outcome":"maybe","message":"x"})");
    QTest::newRow("no message") << QByteArray(R"({"outcome":"done"})");
    QTest::newRow("status a text") << QByteArray(R"({"outcome":"done","message":"","status":"x"})");
    QTest::newRow("png not base64") << QByteArray(R"({"outcome":"done","message":"","png":"*"})");
    QTest::newRow("not JSON") << QByteArray("done");
}

void ControlProtocolTest::refusedAnswers() {
    QFETCH(QByteArray, line);
    QString error;
    QVERIFY(!parseAnswer(line, &error));
    QVERIFY(!error.isEmpty());
}

void ControlProtocolTest::boardNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("animalitos") << "animalitos"
                                << "main";
    QTest::newRow("loteria") << "loteria"
                             << "loteria";
    QTest::newRow("ambos") << "ambos"
                           << "doble";
    QTest::newRow("case") << "Loteria" << QString();
    QTest::newRow("identifier") << "doble" << QString();
    QTest::newRow("inicio") << "inicio" << QString();
    QTest::newRow("empty") << "" << QString();
}

void ControlProtocolTest::boardNames() {
    QFETCH(QString, name);
    QFETCH(QString, identifier);
    const std::optional<QString> found = boardIdentifier(name);
    QCOMPARE(found.value_or(QString()), identifier);
    if (found)
        QCOMPARE(boardName(*found), name);
}

void ControlProtocolTest::exitCodes() {
    QCOMPARE(exitCode(Outcome::Done), 0);
    QCOMPARE(exitCode(Outcome::Refused), 1);
    QCOMPARE(exitCode(Outcome::Invalid), 2);
    QCOMPARE(exitCode(Outcome::Failed), 3);
    QCOMPARE(kExitNoBoard, 4);
    QCOMPARE(exitCode(Outcome::SignedOut), 5);
}

QTEST_APPLESS_MAIN(ControlProtocolTest)
#include "tst_control_protocol.moc"
