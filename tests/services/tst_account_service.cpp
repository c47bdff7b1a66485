/*
 * Signs a display in and out through AccountService against a scripted HTTP server, then checks
 * the requests sent, the signal emitted and the settings left behind. Each test and data row gets
 * a new client, server and settings file from init(), while one settings object is shared and
 * pointed at the new file. A typical test scripts an answer, builds the service and its Outcome,
 * starts the action and runs the event loop until a signal arrives. Stored::now() then reads the
 * settings back. Expected warnings are announced before the action that logs them.
 */
#include "account_service.h"
#include "device_settings.h"
#include "periods.h"
#include "scripted_server.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using pizarra::AccountService;
using pizarra::DeviceSettings;
using pizarra::Periods;
using pizarra::demo::ScriptedAnswer;
using pizarra::demo::ScriptedServer;

namespace {

// The display's settings as one launch of the application holds them.
DeviceSettings& settings() {
    // One object serves the whole process, so the service under test and Stored::now() see the
    // same settings. init() must configure it before a test uses it, or the names given here would
    // apply.
    static DeviceSettings s(QStringLiteral("Pizarra"), QStringLiteral("pizarra"));
    return s;
}

// Expected when a refusal carries no usable text. It is compared word for word, so a change of the
// service's wording has to be repeated here.
const QString kFallback = QStringLiteral("El servicio rechazó el inicio de sesión.");

// The three settings as the readers give them; "<fails>" when a read fails.
struct Stored {
    QString loggedIn, screen, id;
    // A failed read becomes "<fails>" and so stays distinct from a setting that reads as empty
    // text. A display never signed in gives {"false", "", ""}.
    static Stored now() {
        auto& s = settings();
        const auto l = s.verLogueo();
        const auto p = s.vepantalla();
        const auto i = settings().logOut().verId();
        return {l ? (*l ? "true" : "false") : "<fails>", p ? *p : "<fails>", i ? *i : "<fails>"};
    }
    // Lets QCOMPARE check the three settings in one step.
    bool operator==(const Stored&) const = default;
};

// QCOMPARE finds this through the type's namespace and prints the three values when a comparison
// fails. QTest frees the returned buffer.
char* toString(const Stored& s) {
    return QTest::toString(QStringLiteral("{loggedIn2=%1, selectedScreen2=%2, idUsuario2=%3}")
                               .arg(s.loggedIn, s.screen, s.id));
}

// Watches every signal of one service.
struct Outcome {
    // The spies record only what is emitted after they are connected, so an Outcome must be built
    // before signIn() or logOut() is called.
    explicit Outcome(AccountService& service)
        : signedIn(&service, &AccountService::signedIn),
          refused(&service, &AccountService::refused),
          signInFailed(&service, &AccountService::signInFailed),
          loggedOut(&service, &AccountService::loggedOut),
          logOutFailed(&service, &AccountService::logOutFailed) {}
    // Tests wait for this sum, so any of these signals ends the wait and a wrong one shows up at
    // once in the checks that follow. notStored is not counted and needs a spy of its own.
    int total() const {
        return int(signedIn.size() + refused.size() + signInFailed.size() + loggedOut.size() +
                   logOutFailed.size());
    }
    QSignalSpy signedIn, refused, signInFailed, loggedOut, logOutFailed;
};

} // namespace

class TestAccountService : public QObject {
    Q_OBJECT

private:
    // A client per test, as a launch has: its kept-alive connections end with the test.
    std::unique_ptr<pizarra::HttpClient> m_http;
    // A test that wants a short deadline changes this before it builds its service, which is given
    // the deadline on construction. cleanup() restores the defaults.
    Periods m_periods;
    // Holds the settings files of all tests in this class and is removed together with the test
    // object.
    QTemporaryDir m_dir;
    QString m_application;
    std::unique_ptr<ScriptedServer> m_server;

    // QSettings puts an INI file at organisation/application.ini under its path, so the folder
    // name here must match the organisation passed to configure() in init().
    QString iniPath() const { return m_dir.filePath("Pizarra/" + m_application + ".ini"); }

    // Scripts the answer, signs in and waits for the outcome. The Outcome must not have recorded a
    // signal yet, since the wait is for a total of exactly 1. A timeout returns from this helper
    // only, not from the calling test.
    void signInAgainst(const ScriptedAnswer& answer, AccountService& service, Outcome& outcome,
                       const QString& user = "operador", const QString& password = "clave") {
        m_server->script("/api/signin", answer);
        service.signIn(user, password);
        QTRY_COMPARE(outcome.total(), 1);
    }

    // A display signed in and showing a board.
    static void storeSignedIn(const QString& id) {
        // Leaves the settings at {"true", "main", id}, the state the log-out tests compare
        // against.
        QVERIFY(settings().signIn().guadarid(id));
        QVERIFY(settings().signIn().guardarStatus());
        QVERIFY(settings().signIn().guardarPantalla("main"));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Sends user INI files to the temporary folder, so the tests leave the settings of whoever
        // runs them alone. This has to come before the first settings file is opened, and
        // initTestCase() runs ahead of every init().
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    void init() {
        // init() runs for each data row too, so every row gets its own file: account-1, account-2
        // and so on. Without the counter, an id stored by one row would be found by the next.
        static int run = 0;
        m_application = QStringLiteral("account-%1").arg(++run);
        settings().configure("Pizarra", m_application);
        m_http = std::make_unique<pizarra::HttpClient>();
        m_server = std::make_unique<ScriptedServer>();
        QVERIFY(m_server->start());
    }

    void cleanup() {
        // The client goes first, while the server its connections lead to still exists. The
        // services are local to the tests and are gone by now, so none is left holding a reference
        // to the client.
        m_http.reset();
        m_server.reset();
        m_periods = Periods{};
    }

    void formBodyCarriesTheTextsAsTyped_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << "operador"
                               << "secreto" << QByteArray("user=operador&password=secreto");
        QTest::newRow("both empty") << ""
                                    << "" << QByteArray("user=&password=");
        // Blanks at the ends and doubled ones are sent as typed, each as a plus sign. Nothing is
        // trimmed.
        QTest::newRow("blanks kept")
            << " op "
            << "  dos  espacios " << QByteArray("user=+op+&password=++dos++espacios+");
        QTest::newRow("ampersand") << "op"
                                   << "a&b" << QByteArray("user=op&password=a%26b");
        QTest::newRow("equals") << "op"
                                << "a=b" << QByteArray("user=op&password=a%3Db");
        // A typed plus must be escaped, because a bare one in a form means a blank.
        QTest::newRow("plus") << "op"
                              << "a+b" << QByteArray("user=op&password=a%2Bb");
        // Characters beyond ASCII are escaped by their UTF-8 bytes: é is C3 A9 and becomes %C3%A9.
        QTest::newRow("accents") << "José"
                                 << "contraseña"
                                 << QByteArray("user=Jos%C3%A9&password=contrase%C3%B1a");
        // Delimiters typed into the user name are escaped, so they cannot start a second password
        // field.
        QTest::newRow("field-like text") << "op&password=x"
                                         << "y" << QByteArray("user=op%26password%3Dx&password=y");
    }
    void formBodyCarriesTheTextsAsTyped() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, body);
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome outcome(service);
        // The request is what matters here. A refusal ends the exchange with a signal and stores
        // nothing.
        signInAgainst(ScriptedAnswer::json(R"({"response":"no"})", 401), service, outcome, user,
                      password);

        const auto requests = m_server->seenRequests();
        QCOMPARE(requests.size(), 1);
        const auto& request = requests[0];
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/signin"));
        QCOMPARE(request.header("Content-Type").value_or("<none>"),
                 QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
        QCOMPARE(request.body, body);
        // What the service reads back from the form.
        QString form = QString::fromUtf8(request.body);
        // QUrlQuery does not read a plus as a blank, so this is done first. A typed plus is not
        // touched, as it is still %2B at this point: a%2Bb comes back as a+b.
        form.replace('+', ' ');
        const QUrlQuery query(form);
        QCOMPARE(query.queryItemValue("user", QUrl::FullyDecoded), user);
        QCOMPARE(query.queryItemValue("password", QUrl::FullyDecoded), password);
        // The form body is the only place where the credentials travel.
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void statuses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // signedIn, refused:<text>
        QTest::newRow("200") << 200 << QByteArray(R"({"data":[{"id":"u-7"}]})") << "signedIn";
        QTest::newRow("200, other fields ignored")
            << 200 << QByteArray(R"({"response":"ok","data":[{"name":"x","id":"u-7"}],"n":1})")
            << "signedIn";
        // The first element counts, and the ones after it are not an error. The test expects u-7
        // to be stored.
        QTest::newRow("200, several elements: the first")
            << 200 << QByteArray(R"({"data":[{"id":"u-7"},{"id":"u-8"}]})") << "signedIn";
        QTest::newRow("400") << 400 << QByteArray(R"({"response":"Faltan datos"})")
                             << "refused:Faltan datos";
        QTest::newRow("401") << 401 << QByteArray(R"({"response":"Clave inválida"})")
                             << "refused:Clave inválida";
        QTest::newRow("403") << 403 << QByteArray(R"({"response":"Bloqueado"})")
                             << "refused:Bloqueado";
        // An error of the server with a readable JSON object is a refusal with its text, not a
        // failed sign-in.
        QTest::newRow("500") << 500 << QByteArray(R"({"response":"Error interno"})")
                             << "refused:Error interno";
        // Only 200 signs in. The body would do for a success, but as a refusal it has no response
        // text, so the fallback is shown.
        QTest::newRow("201 is no success")
            << 201 << QByteArray(R"({"data":[{"id":"u-7"}]})") << "refused:" + kFallback;
        QTest::newRow("refusal without response")
            << 401 << QByteArray(R"({"error":"x"})") << "refused:" + kFallback;
        // A response that is not a text is not converted: the operator sees the fallback, not "5".
        QTest::newRow("refusal with a number response")
            << 401 << QByteArray(R"({"response":5})") << "refused:" + kFallback;
        QTest::newRow("refusal with a null response")
            << 400 << QByteArray(R"({"response":null})") << "refused:" + kFallback;
    }
    void statuses() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        signInAgainst(ScriptedAnswer::json(body, status), service, seen);

        if (outcome == "signedIn") {
            QCOMPARE(seen.signedIn.size(), 1);
            // The screen is empty because signing in does not choose one. The extra parentheses
            // keep the macro from splitting the braces at their commas.
            QCOMPARE(Stored::now(), (Stored{"true", "", "u-7"}));
        } else {
            QCOMPARE(seen.refused.size(), 1);
            // Skips the eight characters of "refused:", so "refused:Bloqueado" leaves "Bloqueado".
            QCOMPARE(seen.refused.at(0).at(0).toString(), outcome.mid(8));
            QCOMPARE(Stored::now(), (Stored{"false", "", ""}));
        }
    }

    // A redirect is never followed and a proxy challenge is not one: both are refusals, with the
    // answer's text, or the fallback text when it carries none.
    void redirectAndProxyStatusesAreRefusals_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location"); // empty: no Location header
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        const QByteArray moved = R"({"response":"Servicio mudado"})";
        const QByteArray plain = R"({"x":1})";
        // Each status is tried with and without a Location and with and without a text. The text
        // alone decides what is shown: "Servicio mudado" when there is one, the fallback
        // otherwise.
        for (const int status : {301, 302, 307, 308}) {
            const QByteArray code = QByteArray::number(status);
            QTest::newRow(code + ", Location, text")
                << status << "/api/elsewhere" << moved << "Servicio mudado";
            QTest::newRow(code + ", Location, no text")
                << status << "/api/elsewhere" << plain << kFallback;
            QTest::newRow(code + ", no Location, text")
                << status << "" << moved << "Servicio mudado";
            QTest::newRow(code + ", no Location, no text") << status << "" << plain << kFallback;
        }
        // Qt Test calls this data function before init() has started the row's server, so the
        // address is not known yet. The test replaces {base} with it.
        QTest::newRow("302, absolute Location to the same origin")
            << 302 << "{base}/api/elsewhere" << moved << "Servicio mudado";
        QTest::newRow("302, Location to another host")
            << 302 << "https://otro.example/api/signin" << moved << "Servicio mudado";
        // The status comes from the scripted service itself and is handled like any other refusal.
        QTest::newRow("407, text") << 407 << "" << QByteArray(R"({"response":"Proxy"})") << "Proxy";
        QTest::newRow("407, no text") << 407 << "" << plain << kFallback;
    }
    void redirectAndProxyStatusesAreRefusals() {
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        // Were the redirect followed, this answer would sign the display in.
        m_server->script("/api/elsewhere", ScriptedAnswer::json(R"({"data":[{"id":"u-9"}]})"));
        ScriptedAnswer answer = ScriptedAnswer::json(body, status);
        // The rows without a Location send the answer's headers as ScriptedAnswer made them.
        if (!location.isEmpty()) {
            location.replace("{base}", m_server->baseUrl().toString());
            answer.headers = {{"Location", location.toUtf8()}};
        }
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        signInAgainst(answer, service, seen);

        // Checked first, so that a redirect taken for a network error is reported with its reason.
        // value() gives an empty entry where at() would need one to exist, since the message may
        // be built even when nothing failed.
        QVERIFY2(seen.signInFailed.isEmpty(),
                 qPrintable(seen.signInFailed.value(0).value(0).toString()));
        QCOMPARE(seen.refused.size(), 1);
        QCOMPARE(seen.refused.at(0).at(0).toString(), shown);
        // A followed redirect would have sent a second request to /api/elsewhere.
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(Stored::now(), (Stored{"false", "", ""}));
    }

    // None of these shows anything or stores anything.
    void unusableAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("200 not JSON") << 200 << QByteArray("<html>ok</html>");
        QTest::newRow("200 empty body") << 200 << QByteArray();
        // The list has a good element, but the outermost value must be an object.
        QTest::newRow("200 JSON list") << 200 << QByteArray(R"([{"id":"u-7"}])");
        QTest::newRow("200 JSON text") << 200 << QByteArray(R"("u-7")");
        QTest::newRow("200 data missing") << 200 << QByteArray(R"({"id":"u-7"})");
        QTest::newRow("200 data null") << 200 << QByteArray(R"({"data":null})");
        // An object in place of the list is not taken as its only element.
        QTest::newRow("200 data an object") << 200 << QByteArray(R"({"data":{"id":"u-7"}})");
        QTest::newRow("200 data empty") << 200 << QByteArray(R"({"data":[]})");
        QTest::newRow("200 element 0 a text") << 200 << QByteArray(R"({"data":["u-7"]})");
        // Field names are compared with their case, so "ID" is not "id".
        QTest::newRow("200 id missing") << 200 << QByteArray(R"({"data":[{"ID":"u-7"}]})");
        // A numeric id is not turned into text.
        QTest::newRow("200 id a number") << 200 << QByteArray(R"({"data":[{"id":7}]})");
        QTest::newRow("200 id null") << 200 << QByteArray(R"({"data":[{"id":null}]})");
        // A bad first element is not skipped in favour of a good second one.
        QTest::newRow("200 only element 1 good")
            << 200 << QByteArray(R"({"data":[{"id":7},{"id":"u-8"}]})");
        // The body is judged even when the status already says no: a 401 that is not a JSON object
        // is a failed sign-in, not a refusal with the fallback text.
        QTest::newRow("401 not JSON") << 401 << QByteArray("Unauthorized");
        QTest::newRow("401 JSON list") << 401 << QByteArray(R"(["Clave"])");
        // The closing brace is missing, so the whole body is unusable although its text could be
        // made out.
        QTest::newRow("500 truncated JSON") << 500 << QByteArray(R"({"response":"x")");
    }
    void unusableAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        // Must be announced before the sign-in. It also works as a check, because the test fails
        // if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^sign-in failed"));
        signInAgainst(ScriptedAnswer::json(body, status), service, seen);
        QCOMPARE(seen.signInFailed.size(), 1);
        QCOMPARE(Stored::now(), (Stored{"false", "", ""}));
    }

    void charsets_data() {
        QTest::addColumn<QByteArray>("contentType"); // empty: no type named
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown"); // empty: the answer is unreadable
        const QString text = QStringLiteral("Contraseña inválida");
        // Puts the bytes into the JSON unchanged, so each row decides the encoding of the body
        // independently of the charset its header names.
        const auto answer = [](const QByteArray& bytes) {
            return QByteArray(R"({"response":")") + bytes + "\"}";
        };
        QTest::newRow("utf-8") << QByteArray("application/json; charset=utf-8")
                               << answer(text.toUtf8()) << text;
        QTest::newRow("UTF-8 quoted")
            << QByteArray("application/json; charset=\"UTF-8\"") << answer(text.toUtf8()) << text;
        QTest::newRow("latin-1 named") << QByteArray("application/json; charset=ISO-8859-1")
                                       << answer(text.toLatin1()) << text;
        // An answer that names no charset is read as Latin-1, not as UTF-8, the usual encoding of
        // JSON.
        QTest::newRow("latin-1 by default")
            << QByteArray("application/json") << answer(text.toLatin1()) << text;
        QTest::newRow("no type at all") << QByteArray() << answer(text.toLatin1()) << text;
        QTest::newRow("unknown charset reads as latin-1")
            << QByteArray("application/json; charset=klingon") << answer(text.toLatin1()) << text;
        // The same rule applied to UTF-8 bytes: ñ is C3 B1, and each byte is shown as a character
        // of its own, "Ã±".
        QTest::newRow("utf-8 bytes, no charset")
            << QByteArray("application/json") << answer(text.toUtf8())
            << QString::fromLatin1(text.toUtf8());
        QTest::newRow("us-ascii") << QByteArray("application/json; charset=us-ascii")
                                  << answer("Clave incorrecta") << "Clave incorrecta";
        // US-ASCII ends at 7F. The ñ is the byte F1 in Latin-1, so the answer is unreadable and
        // not quietly read as Latin-1.
        QTest::newRow("us-ascii, 8-bit bytes") << QByteArray("application/json; charset=us-ascii")
                                               << answer(text.toLatin1()) << QString();
        // F1 would begin a sequence of four bytes in UTF-8, but a plain letter follows. The answer
        // is given up; no replacement characters are shown.
        QTest::newRow("utf-8, invalid bytes") << QByteArray("application/json; charset=utf-8")
                                              << answer(text.toLatin1()) << QString();
    }
    void charsets() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        // Announced for the unreadable rows only, since an expected warning that never comes would
        // fail the readable ones.
        if (shown.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^sign-in failed"));
        // With a 401 the decoded text comes out through the refused signal, where it can be
        // compared.
        signInAgainst(ScriptedAnswer::bytes(body, contentType, 401), service, seen);
        if (shown.isEmpty()) {
            QCOMPARE(seen.signInFailed.size(), 1);
        } else {
            QCOMPARE(seen.refused.size(), 1);
            QCOMPARE(seen.refused.at(0).at(0).toString(), shown);
        }
    }

    // The service accepted the sign-in but the display cannot keep it: the operator is told,
    // and the session the sign-in opened is closed again with the id from the answer.
    void signInThatCannotBeStored_data() {
        QTest::addColumn<bool>("storeOpensFirst");
        QTest::newRow("a folder where the file should be") << false;
        QTest::newRow("the file turns into a folder after opening") << true;
    }
    void signInThatCannotBeStored() {
        QFETCH(bool, storeOpensFirst);
        // The two rows fail at different steps, and the warnings tell them apart: either the
        // settings cannot be opened at all, or they open and the later write fails.
        if (storeOpensFirst) {
            // Storing a value makes the settings open and create their file, which is then removed
            // to make room for the folder.
            QVERIFY(settings().signIn().guardarPantalla("main"));
            QVERIFY(QFile::remove(iniPath()));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^could not write the device"));
        } else {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^cannot open the device settings"));
        }
        // A folder at the file's path stops the write even for root, whom file permissions would
        // not stop.
        QVERIFY(QDir().mkpath(iniPath()));
        m_server->script("/api/signout/u-7", ScriptedAnswer::json("{}"));
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        // Outcome does not watch this signal, so it gets a separate spy.
        QSignalSpy notStored(&service, &AccountService::notStored);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^sign-in not stored"));
        m_server->script("/api/signin", ScriptedAnswer::json(R"({"data":[{"id":"u-7"}]})"));
        // signInAgainst() is no use here: it waits for a total of 1, and the total stays 0 in this
        // case.
        service.signIn("operador", "clave");
        QTRY_COMPARE(notStored.size(), 1);
        QCOMPARE(notStored.at(0).at(0).toString(),
                 QStringLiteral("La pantalla no pudo guardar el inicio de sesión. Avise al "
                                "soporte técnico."));
        QCOMPARE(seen.total(), 0);
        // The signal may arrive before the second request reaches the server, so the count is
        // waited for. The first request is the sign-in, the second closes the session.
        QTRY_COMPARE(m_server->requestCount(), 2);
        const auto requests = m_server->seenRequests();
        QCOMPARE(requests[1].method, QByteArray("POST"));
        // The id can only come from the answer, as the settings could not keep it.
        QCOMPARE(requests[1].target, QByteArray("/api/signout/u-7"));
    }

    void signInWithNoServiceListening() {
        // The address is copied while the server exists. Once the server is gone, its port refuses
        // the connection.
        const QUrl base = m_server->baseUrl();
        m_server.reset();
        AccountService service(*m_http, base, settings(), m_periods.accountDeadlineMs);
        Outcome seen(service);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^sign-in failed"));
        service.signIn("operador", "clave");
        QTRY_COMPARE(seen.total(), 1);
        QCOMPARE(seen.signInFailed.size(), 1);
        QCOMPARE(Stored::now(), (Stored{"false", "", ""}));
    }

    void signInHitsTheDeadline() {
        // Shortens the periods so that the test does not sit out a full deadline.
        m_periods = Periods{}.scaledDown(100);
        // The answer is a good one on purpose: if the service took it after all, u-7 would be
        // stored and the last check would fail.
        ScriptedAnswer silent = ScriptedAnswer::json(R"({"data":[{"id":"u-7"}]})");
        // The server receives the request but keeps the answer back, so only the deadline can end
        // the wait.
        silent.held = true;
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^sign-in failed: deadline"));
        signInAgainst(silent, service, seen);
        QCOMPARE(seen.signInFailed.size(), 1);
        QCOMPARE(Stored::now(), (Stored{"false", "", ""}));
    }

    void signOutUrl_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "https://s.example"
                               << "u-7"
                               << "https://s.example/api/signout/u-7";
        // Without an id the path keeps its final slash.
        QTest::newRow("empty") << "https://s.example"
                               << ""
                               << "https://s.example/api/signout/";
        // The slash that ends the base is not doubled.
        QTest::newRow("base with slash") << "https://s.example/"
                                         << "u-7"
                                         << "https://s.example/api/signout/u-7";
        // The id is a single path segment. Unescaped, the slash would split it, the question mark
        // would start a query and the hash would cut off the rest.
        QTest::newRow("one segment") << "https://s.example"
                                     << "a/b?c#d"
                                     << "https://s.example/api/signout/a%2Fb%3Fc%23d";
        // A blank in a path is %20, unlike the plus used in the form body.
        QTest::newRow("blank and accent") << "https://s.example"
                                          << "José 1"
                                          << "https://s.example/api/signout/Jos%C3%A9%201";
    }
    void signOutUrl() {
        QFETCH(QString, base);
        QFETCH(QString, id);
        QFETCH(QString, url);
        // Nothing is sent in this test, so the base need not exist.
        AccountService service(*m_http, QUrl(base), settings(), m_periods.accountDeadlineMs);
        // Compared in encoded form, because the readable form of a QUrl may show escaped
        // characters decoded.
        QCOMPARE(QString::fromLatin1(service.signOutUrl(id).toEncoded()), url);
    }

    void logOut_data() {
        QTest::addColumn<bool>("storeId");
        QTest::addColumn<QString>("id");
        // The target is the text as it was sent, the path is the same with its escapes decoded.
        // The server finds its scripted answer by the decoded one, and the test checks both.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        // An id that was never stored reads as empty, and the log-out still sends its request.
        QTest::newRow("no stored id") << false << ""
                                      << "/api/signout/"
                                      << "/api/signout/";
        QTest::newRow("stored empty id")
            << true << "" << QString("/api/signout/") << QString("/api/signout/");
        QTest::newRow("plain id") << true << "u-7" << QString("/api/signout/u-7")
                                  << QString("/api/signout/u-7");
        QTest::newRow("id with delimiters")
            << true << "a/b?c#d" << QString("/api/signout/a%2Fb%3Fc%23d")
            << QString("/api/signout/a/b?c#d");
        QTest::newRow("id with blank and accent")
            << true << "José 1" << QString("/api/signout/Jos%C3%A9%201")
            << QString("/api/signout/José 1");
    }
    // Starts from a display that is signed in and showing a board. Once the service has answered,
    // the login flag is "false", the screen is "inicio" and the id is unchanged.
    void logOut() {
        QFETCH(bool, storeId);
        QFETCH(QString, id);
        QFETCH(QString, target);
        QFETCH(QString, path);
        QVERIFY(settings().signIn().guardarStatus());
        QVERIFY(settings().signIn().guardarPantalla("loteria"));
        // The status and the screen are stored in any case, so that the row without an id differs
        // in nothing else.
        if (storeId)
            QVERIFY(settings().signIn().guadarid(id));
        m_server->script(path.toUtf8(), ScriptedAnswer::json("{}"));

        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        service.logOut();
        QTRY_COMPARE(seen.total(), 1);
        QCOMPARE(seen.loggedOut.size(), 1);

        const auto requests = m_server->seenRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(requests[0].target), target);
        QCOMPARE(QString::fromUtf8(requests[0].path), path);
        // The id in the address is all the request says: it has no body and therefore no content
        // type.
        QCOMPARE(requests[0].body, QByteArray());
        QVERIFY(!requests[0].hasHeader("Content-Type"));
        // The id stays for the next sign-in to overwrite.
        QCOMPARE(Stored::now(), (Stored{"false", "inicio", id}));
    }

    // Any answer lets the log-out go ahead. Only the absence of one keeps the display signed in,
    // as the tests after this one show.
    void logOutGoesOnWhateverTheStatus_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << QByteArray("Internal Server Error");
        QTest::newRow("404") << 404 << QByteArray();
        QTest::newRow("401 JSON") << 401 << QByteArray(R"({"response":"x"})");
        // Bytes that are neither UTF-8 nor JSON do no harm, since the outcome does not depend on
        // the body.
        QTest::newRow("200 not JSON") << 200 << QByteArray("\xff\xfe");
    }
    void logOutGoesOnWhateverTheStatus() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        storeSignedIn("u-7");
        m_server->script("/api/signout/u-7", ScriptedAnswer::bytes(body, "text/plain", status));
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        service.logOut();
        QTRY_COMPARE(seen.total(), 1);
        QCOMPARE(seen.loggedOut.size(), 1);
        QCOMPARE(Stored::now(), (Stored{"false", "inicio", "u-7"}));
        // The two resets reach the disk without anyone waiting for them.
        QTRY_VERIFY([&] {
            // The lambda is called anew at each try and opens the file again, so a write that
            // lands a little later is still seen.
            QSettings file(iniPath(), QSettings::IniFormat);
            return file.value("loggedIn2").toString() == "false" &&
                   file.value("selectedScreen2").toString() == "inicio";
        }());
    }

    // With no answer, the service cannot have closed the session. The display therefore stays as
    // it was, with its login flag, board and id.
    void logOutWithNoServiceListening() {
        storeSignedIn("u-7");
        const QUrl base = m_server->baseUrl();
        m_server.reset();
        // The service gets the copied address, as the server that could name it is gone.
        AccountService service(*m_http, base, settings(), m_periods.accountDeadlineMs);
        Outcome seen(service);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^log-out failed"));
        service.logOut();
        QTRY_COMPARE(seen.total(), 1);
        QCOMPARE(seen.logOutFailed.size(), 1);
        QCOMPARE(Stored::now(), (Stored{"true", "main", "u-7"}));
    }

    // Reaching the deadline counts as no answer, so the settings stay as they were, just as when
    // nobody listens.
    void logOutHitsTheDeadline() {
        m_periods = Periods{}.scaledDown(100);
        storeSignedIn("u-7");
        ScriptedAnswer silent = ScriptedAnswer::json("{}");
        silent.held = true;
        // The held answer would be accepted if it came, so a loggedOut here would mean the
        // deadline was not kept.
        m_server->script("/api/signout/u-7", silent);
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^log-out failed: deadline"));
        service.logOut();
        QTRY_COMPARE(seen.total(), 1);
        QCOMPARE(seen.logOutFailed.size(), 1);
        QCOMPARE(Stored::now(), (Stored{"true", "main", "u-7"}));
    }

    // An id that cannot be read differs from one that is missing: a missing id still sends a
    // request, an unreadable one stops the log-out before anything is sent.
    void logOutWhenTheIdCannotBeRead() {
        QVERIFY(QDir().mkpath(iniPath()));
        AccountService service(*m_http, m_server->baseUrl(), settings(),
                               m_periods.accountDeadlineMs);
        Outcome seen(service);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^cannot open the device settings"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^log-out failed"));
        service.logOut();
        // Checked without waiting, so the signal has to be emitted before logOut() returns.
        QCOMPARE(seen.logOutFailed.size(), 1);
        // Gives events that are already queued a turn before the requests are counted.
        QCoreApplication::processEvents();
        QCOMPARE(m_server->requestCount(), 0);
    }

    // The service goes away while its request is under way, and the answer arrives afterwards. It
    // must not reach the settings, which outlive the service.
    void serviceDestroyedWhileSigningIn() {
        ScriptedAnswer held = ScriptedAnswer::json(R"({"data":[{"id":"u-7"}]})");
        held.held = true;
        m_server->script("/api/signin", held);
        {
            AccountService service(*m_http, m_server->baseUrl(), settings(),
                                   m_periods.accountDeadlineMs);
            service.signIn("operador", "clave");
            // Waits until the server has the request. Destroying the service earlier might cancel
            // it before it was sent, and the case would not be tested.
            QTRY_COMPARE(m_server->requestCount(), 1);
        }
        // Released only after the block has ended, so the good answer finds no service to take it.
        m_server->releaseHeld();
        // The answer has to be out before the settings are checked, or their being unchanged would
        // prove nothing.
        QTRY_COMPARE(m_server->answeredCount(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(Stored::now(), (Stored{"false", "", ""}));
    }

    // Every line logged while signing in (accepted, refused, unreadable, timed out) and logging
    // out, debug lines included: the password never appears, plain or form-encoded.
    void passwordNeverReachesTheLog() {
        // The message handler is a plain function pointer, so its lambda cannot capture and needs
        // a static list. The list is cleared because statics outlive a run of the test.
        static QStringList lines;
        lines.clear();
        // Debug lines are often switched off by default, and a password in one of them would then
        // go unnoticed.
        QLoggingCategory::setFilterRules(QStringLiteral("pizarra.*=true"));
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                // The category may be null, so it is replaced with an empty text. It is kept in
                // the line so that it gets searched as well.
                lines << QString::fromLatin1(context.category ? context.category : "") + u' ' +
                             message;
            });
        // Far below the 2000 ms delay of the last answer, so that sign-in is sure to time out.
        m_periods.accountDeadlineMs = 300;
        // The blank, the accent and the delimiters make the encoded form differ from the plain
        // one, so both searches below have something of their own to find.
        const QString password = QStringLiteral("S3creta ñ&=");
        // One answer for each way a sign-in can end: accepted, refused, unreadable and too late.
        const std::vector<ScriptedAnswer> answers{
            ScriptedAnswer::json("{\"data\":[{\"id\":\"u-1\"}]}"),
            ScriptedAnswer::json("{\"response\":\"no\"}", 401), ScriptedAnswer::json("<html>", 500),
            [] {
                ScriptedAnswer slow = ScriptedAnswer::json("{}");
                slow.delayMs = 2000;
                return slow;
            }()};
        for (const ScriptedAnswer& answer : answers) {
            AccountService service(*m_http, m_server->baseUrl(), settings(),
                                   m_periods.accountDeadlineMs);
            Outcome outcome(service);
            signInAgainst(answer, service, outcome, QStringLiteral("operador"), password);
            // No answer is scripted for the log-out. Whether it succeeds or fails does not matter,
            // only that it ends with a second signal and has logged its lines.
            service.logOut();
            QTRY_COMPARE(outcome.total(), 2);
        }
        // Restored before the checks, so that their own messages go the normal way and are not
        // added to the list.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        m_periods = Periods{};

        // With an empty list the loop below would pass without having looked at anything.
        QVERIFY(!lines.isEmpty());
        // Encodes a blank as %20, while the form body uses a plus. The search for the password's
        // first word covers that spelling too, because its letters and digit are the same in
        // either encoding.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(password));
        for (const QString& line : std::as_const(lines)) {
            QVERIFY2(!line.contains(password) && !line.contains(encoded) &&
                         !line.contains(QStringLiteral("S3creta")),
                     qPrintable(line));
        }
    }
};

// The network and the timers need an event loop, which a core application provides without a
// display.
QTEST_GUILESS_MAIN(TestAccountService)
#include "tst_account_service.moc"
