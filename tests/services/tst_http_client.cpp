#include "http_client.h"
#include "scripted_server.h"
#include "service_config.h"
#include "test_certificates.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using pizarra::HttpClient;
using pizarra::HttpResult;
using pizarra::ServiceConfig;
using pizarra::demo::ScriptedAnswer;
using pizarra::demo::ScriptedServer;

namespace {

struct Capture {
    int calls = 0;
    HttpResult result;
    HttpClient::Callback callback() {
        return [this](const HttpResult& r) {
            ++calls;
            result = r;
        };
    }
};

ScriptedServer::Options https(const QString& certificateFile, const QString& keyFile) {
    ScriptedServer::Options options;
    options.certificateFile = certificateFile;
    options.keyFile = keyFile;
    return options;
}

bool noRepliesLeft(HttpClient& client) {
    return client.findChildren<QNetworkReply*>().isEmpty();
}

} // namespace

// Only the HTTPS tests give their client a trusted authority: adding one makes the client read and
// parse the whole system store, which under the sanitizers' full unwinding of every allocation
// takes minutes on a busy machine, once per client.
class TestHttpClient : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    pizarra::test::TestCertificates m_trusted;
    pizarra::test::TestCertificates m_later; // a CA that is trusted only mid-test

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_trusted = pizarra::test::makeTestCertificates(m_dir.path(), "one");
        QVERIFY2(m_trusted.error.isEmpty(), qPrintable(m_trusted.error));
        m_later = pizarra::test::makeTestCertificates(m_dir.path(), "two");
        QVERIFY2(m_later.error.isEmpty(), qPrintable(m_later.error));
        QVERIFY(!m_trusted.caCertificates().isEmpty());
    }

    void allowedUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https host") << "https://resultados.example.com/x" << true;
        QTest::newRow("https upper-case scheme") << "HTTPS://resultados.example.com" << true;
        QTest::newRow("https ip") << "https://192.0.2.7:8443/" << true;
        QTest::newRow("http host") << "http://resultados.example.com/" << false;
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080/resultados/" << true;
        QTest::newRow("http ::1") << "http://[::1]:8080/" << true;
        QTest::newRow("http localhost") << "http://localhost:8080/" << true;
        QTest::newRow("http LOCALHOST") << "http://LOCALHOST/" << true;
        QTest::newRow("http other loopback") << "http://127.0.0.2/" << false;
        QTest::newRow("http lookalike") << "http://localhost.example.com/" << false;
        QTest::newRow("http userinfo trick") << "http://127.0.0.1@evil.example/" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "/resultados/" << false;
        QTest::newRow("empty") << "" << false;
    }
    void allowedUrls() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(HttpClient::isAllowedUrl(QUrl(url)), allowed);
    }

    void baseUrlValidation_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << "https://resultados.example.com" << true;
        QTest::newRow("https with path") << "https://example.com/servicio/" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http localhost") << "http://localhost:8080" << true;
        QTest::newRow("http ::1") << "http://[::1]:8080" << true;
        QTest::newRow("http remote") << "http://resultados.example.com" << false;
        QTest::newRow("no scheme") << "resultados.example.com" << false;
        QTest::newRow("relative") << "/api" << false;
        QTest::newRow("other scheme") << "ftp://example.com" << false;
        QTest::newRow("query") << "https://example.com/?a=b" << false;
        QTest::newRow("fragment") << "https://example.com/#x" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("user and password") << "https://tecnico:Cl4ve@example.com" << false;
        QTest::newRow("user only") << "https://tecnico@example.com/" << false;
        QTest::newRow("password only") << "https://:Cl4ve@example.com/" << false;
        QTest::newRow("empty user information") << "https://@example.com/" << false;
        QTest::newRow("user on loopback") << "http://tecnico:Cl4ve@127.0.0.1:8080" << false;
        QTest::newRow("@ in the path") << "https://example.com/servicio@2/" << true;
    }
    void baseUrlValidation() {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        const QString reason = ServiceConfig::validate(QUrl(url, QUrl::StrictMode));
        QCOMPARE(reason.isEmpty(), usable);
        QVERIFY2(!reason.contains("Cl4ve") && !reason.contains("tecnico"), qPrintable(reason));
    }

    // What a message may show of a URL: never what could be a user name or password, even in a
    // text that does not parse as a URL.
    void shownUrlHidesUserInformation_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "https://example.com/x"
                               << "https://example.com/x";
        QTest::newRow("not a url") << "notaurl"
                                   << "notaurl";
        QTest::newRow("user and password") << "https://tecnico:Cl4ve@example.com/x"
                                           << "https://***@example.com/x";
        QTest::newRow("user only") << "https://tecnico@example.com"
                                   << "https://***@example.com";
        QTest::newRow("@ in the password") << "https://tecnico:Cl@ve@example.com"
                                           << "https://***@example.com";
        QTest::newRow("does not parse") << "https://tecnico:Cl4ve@[example"
                                        << "https://***@[example";
        QTest::newRow("no slashes") << "https:tecnico:Cl4ve@example.com"
                                    << "https:***@example.com";
        QTest::newRow("no scheme") << "tecnico:Cl4ve@example.com"
                                   << "tecnico:***@example.com";
        QTest::newRow("bare") << "tecnico@example.com"
                              << "***@example.com";
    }
    void shownUrlHidesUserInformation() {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QCOMPARE(ServiceConfig::shown(given), shown);
    }

    void endpointJoinsAsText_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare origin")
            << "https://h.example" << QByteArray("/resultados/") << "https://h.example/resultados/";
        QTest::newRow("trailing slash")
            << "https://h.example/" << QByteArray("/api/signin") << "https://h.example/api/signin";
        QTest::newRow("path prefix") << "https://h.example/v1/" << QByteArray("/api/signin")
                                     << "https://h.example/v1/api/signin";
        QTest::newRow("encoded segment kept")
            << "http://127.0.0.1:9" << QByteArray("/api/signout/a%2Fb%3Fc%23d")
            << "http://127.0.0.1:9/api/signout/a%2Fb%3Fc%23d";
    }
    void endpointJoinsAsText() {
        QFETCH(QString, base);
        QFETCH(QByteArray, path);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromLatin1(ServiceConfig::endpoint(QUrl(base), path).toEncoded()),
                 expected);
    }

    void refusedUrlIsNeverContacted() {
        // 127.0.0.2 is a loopback address too, but not one that the policy lets through.
        ScriptedServer::Options elsewhere;
        elsewhere.host = QStringLiteral("127.0.0.2");
        ScriptedServer server(elsewhere);
        QVERIFY(server.start());
        server.script("/x", ScriptedAnswer::json("{}"));
        HttpClient client;
        Capture capture;
        client.get(server.url("/x"), 5000, this, capture.callback());
        QCOMPARE(capture.calls, 0); // answered from the event loop, not from inside the call
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY(!capture.result.ok);
        QVERIFY2(capture.result.error.contains("policy"), qPrintable(capture.result.error));
        QCOMPARE(server.requestCount(), 0);
    }

    void answerOfAnyStatusIsAnAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("200") << 200 << QByteArray("{\"a\":1}")
                             << QByteArray("application/json; charset=utf-8");
        QTest::newRow("200 latin-1 bytes") << 200
                                           << QByteArray("\xd1"
                                                         "APA")
                                           << QByteArray("text/plain; charset=ISO-8859-1");
        QTest::newRow("204") << 204 << QByteArray() << QByteArray();
        QTest::newRow("304") << 304 << QByteArray() << QByteArray();
        QTest::newRow("400") << 400 << QByteArray("{\"response\":\"no\"}")
                             << QByteArray("application/json");
        QTest::newRow("401") << 401 << QByteArray("{\"response\":\"no\"}")
                             << QByteArray("application/json");
        QTest::newRow("404") << 404 << QByteArray("missing") << QByteArray("text/html");
        QTest::newRow("407") << 407 << QByteArray("{\"response\":\"proxy\"}")
                             << QByteArray("application/json");
        QTest::newRow("500") << 500 << QByteArray("boom") << QByteArray("text/plain");
        QTest::newRow("503") << 503 << QByteArray("later") << QByteArray("text/plain");
        QTest::newRow("no type") << 200 << QByteArray("{}") << QByteArray();
    }
    void answerOfAnyStatusIsAnAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        ScriptedServer server;
        QVERIFY(server.start());
        server.script("/r", ScriptedAnswer::bytes(body, contentType, status));
        HttpClient client;
        Capture capture;
        client.get(server.url("/r"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY2(capture.result.ok, qPrintable(capture.result.error));
        QCOMPARE(capture.result.status, status);
        QCOMPARE(capture.result.body, body);
        QCOMPARE(capture.result.contentType, contentType);
        QTRY_VERIFY(noRepliesLeft(client));
    }

    void postCarriesBodyAndType() {
        ScriptedServer server;
        QVERIFY(server.start());
        server.script("/p", ScriptedAnswer::json("{}"));
        HttpClient client;
        Capture capture;
        client.post(server.url("/p"), "a=1&b=%C3%B1", "application/x-www-form-urlencoded; x=y",
                    5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY(capture.result.ok);
        const auto requests = server.seenRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].body, QByteArray("a=1&b=%C3%B1"));
        QCOMPARE(requests[0].header("Content-Type").value_or("<none>"),
                 QByteArray("application/x-www-form-urlencoded; x=y"));
    }

    void postWithoutTypeSendsNoBody() {
        ScriptedServer server;
        QVERIFY(server.start());
        server.script("/p", ScriptedAnswer::json("{}"));
        HttpClient client;
        Capture capture;
        client.post(server.url("/p"), "ignored", {}, 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY(capture.result.ok);
        const auto requests = server.seenRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].body, QByteArray());
        QVERIFY(!requests[0].hasHeader("Content-Type"));
        QCOMPARE(requests[0].header("Content-Length").value_or("0"), QByteArray("0"));
    }

    void nothingIsCarriedBetweenRequests() {
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedAnswer withCookie = ScriptedAnswer::json("{}");
        withCookie.headers = {{"Set-Cookie", "session=abc; Path=/"}};
        server.script("/c", withCookie);
        HttpClient client;
        Capture capture;
        client.get(server.url("/c"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        client.get(server.url("/c"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 2);
        const auto requests = server.seenRequests();
        QCOMPARE(requests.size(), 2);
        for (const auto& request : requests) {
            QVERIFY(!request.hasHeader("Cookie"));
            QVERIFY(!request.hasHeader("Authorization"));
        }
    }

    // A challenge is never answered, whatever credentials lie about: the URL's own user
    // information, or credentials an earlier request to the same host carried.
    void challengeIsNeverAnswered_data() {
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("challenge");
        QTest::newRow("user and password, GET")
            << "tecnico:Cl4ve" << QByteArray("GET") << QByteArray("Basic realm=\"resultados\"");
        QTest::newRow("user and password, POST")
            << "tecnico:Cl4ve" << QByteArray("POST") << QByteArray("Basic realm=\"resultados\"");
        QTest::newRow("user only")
            << "tecnico" << QByteArray("GET") << QByteArray("Basic realm=\"resultados\"");
        QTest::newRow("password only")
            << ":Cl4ve" << QByteArray("GET") << QByteArray("Basic realm=\"resultados\"");
        QTest::newRow("no user information")
            << "" << QByteArray("GET") << QByteArray("Basic realm=\"resultados\"");
        QTest::newRow("digest") << "tecnico:Cl4ve" << QByteArray("GET")
                                << QByteArray(
                                       "Digest realm=\"resultados\", nonce=\"abc\", qop=\"auth\"");
    }
    void challengeIsNeverAnswered() {
        QFETCH(QString, userInfo);
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, challenge);
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedAnswer denied = ScriptedAnswer::json("{\"response\":\"no\"}", 401);
        denied.headers = {{"WWW-Authenticate", challenge}};
        // Enough answers for a client that tried again with credentials.
        server.scriptSequence("/r", {denied, denied, denied, denied});
        HttpClient client;
        QUrl url = server.url("/r");
        url.setUserInfo(userInfo);
        Capture capture;
        // Twice: the second request may not reuse what the first one held either.
        for (int round = 1; round <= 2; ++round) {
            if (verb == "POST")
                client.post(url, "a=1", "application/x-www-form-urlencoded", 5000, this,
                            capture.callback());
            else
                client.get(url, 5000, this, capture.callback());
            QTRY_COMPARE(capture.calls, round);
            // The challenge is the answer.
            QVERIFY2(capture.result.ok, qPrintable(capture.result.error));
            QCOMPARE(capture.result.status, 401);
            QCOMPARE(capture.result.body, QByteArray("{\"response\":\"no\"}"));
        }
        const auto requests = server.seenRequests();
        QCOMPARE(requests.size(), 2);
        for (const auto& request : requests) {
            QVERIFY2(!request.hasHeader("Authorization"),
                     request.header("Authorization").value_or("").constData());
            QCOMPARE(request.target, QByteArray("/r"));
        }
        QTRY_VERIFY(noRepliesLeft(client));
    }

    void httpsWithTrustedCa() {
        ScriptedServer server(https(m_trusted.serverCert, m_trusted.serverKey));
        QVERIFY(server.start());
        server.script("/resultados/", ScriptedAnswer::json("{\"ok\":true}"));
        HttpClient client;
        client.addTrustedCa(m_trusted.caCertificates());
        Capture capture;
        client.get(server.url("/resultados/"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY2(capture.result.ok, qPrintable(capture.result.error));
        QCOMPARE(capture.result.status, 200);
        QCOMPARE(capture.result.body, QByteArray("{\"ok\":true}"));
    }

    void httpsWithUntrustedCertificateFails() {
        ScriptedServer server(https(m_trusted.selfSignedCert, m_trusted.selfSignedKey));
        QVERIFY(server.start());
        server.script("/resultados/", ScriptedAnswer::json("{}"));
        HttpClient client;
        client.addTrustedCa(m_trusted.caCertificates());
        Capture capture;
        client.get(server.url("/resultados/"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY(!capture.result.ok);
        QVERIFY2(capture.result.error.startsWith("TLS"), qPrintable(capture.result.error));
        QCOMPARE(server.requestCount(), 0);
        QTRY_VERIFY(noRepliesLeft(client));
    }

    // A failed handshake must not poison the client: once the authority is trusted, the very
    // same server works on the next request.
    void tlsFailureDoesNotStick() {
        ScriptedServer server(https(m_later.serverCert, m_later.serverKey));
        QVERIFY(server.start());
        server.script("/resultados/", ScriptedAnswer::json("{}"));
        HttpClient client;
        client.addTrustedCa(m_trusted.caCertificates());
        Capture capture;
        client.get(server.url("/resultados/"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY(!capture.result.ok);

        client.addTrustedCa(m_later.caCertificates());
        client.get(server.url("/resultados/"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 2);
        QVERIFY2(capture.result.ok, qPrintable(capture.result.error));
        QCOMPARE(server.requestCount(), 1);
    }

    void redirects_data() {
        QTest::addColumn<QString>("target"); // {same}, {other}: origins filled in by the test
        QTest::addColumn<bool>("followed");
        QTest::newRow("same origin, relative") << "/final" << true;
        QTest::newRow("same origin, absolute") << "{same}/final" << true;
        QTest::newRow("other port") << "{other}/final" << false;
        QTest::newRow("localhost is another origin") << "{localhost}/final" << false;
        QTest::newRow("host refused by policy") << "http://127.0.0.2:9/final" << false;
    }
    void redirects() {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedServer other;
        QVERIFY(other.start());
        target.replace("{same}", server.baseUrl().toString());
        target.replace("{other}", other.baseUrl().toString());
        target.replace("{localhost}", QStringLiteral("http://localhost:%1").arg(server.port()));
        ScriptedAnswer redirect;
        redirect.status = 302;
        redirect.contentType.clear();
        redirect.headers = {{"Location", target.toUtf8()}};
        server.script("/start", redirect);
        server.script("/final", ScriptedAnswer::json("{\"final\":1}"));
        other.script("/final", ScriptedAnswer::json("{\"final\":2}"));

        HttpClient client;
        Capture capture;
        client.get(server.url("/start"), 5000, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QCOMPARE(other.requestCount(), 0);
        if (followed) {
            QVERIFY2(capture.result.ok, qPrintable(capture.result.error));
            QCOMPARE(capture.result.body, QByteArray("{\"final\":1}"));
            QCOMPARE(server.requestCount(), 2);
        } else {
            QVERIFY(!capture.result.ok);
            QCOMPARE(server.requestCount(), 1);
        }
    }

    // Asked not to follow, the client hands back the 3xx answer itself, Location or not.
    void postWithoutRedirects_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location"); // empty: no Location header
        for (const int status : {301, 302, 303, 307, 308}) {
            const QByteArray code = QByteArray::number(status);
            QTest::newRow(code + ", same origin") << status << "/final";
            QTest::newRow(code + ", another host") << status << "https://otro.example/final";
            QTest::newRow(code + ", no Location") << status << "";
        }
    }
    void postWithoutRedirects() {
        QFETCH(int, status);
        QFETCH(QString, location);
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedAnswer redirect = ScriptedAnswer::json("{\"moved\":1}", status);
        if (!location.isEmpty())
            redirect.headers = {{"Location", location.toUtf8()}};
        server.script("/start", redirect);
        server.script("/final", ScriptedAnswer::json("{\"final\":1}"));

        HttpClient client;
        Capture capture;
        client.post(server.url("/start"), "a=1", "application/x-www-form-urlencoded", 5000, this,
                    capture.callback(), HttpClient::kDefaultMaxBody, HttpClient::Redirects::None);
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY2(capture.result.ok, qPrintable(capture.result.error));
        QCOMPARE(capture.result.status, status);
        QCOMPARE(capture.result.body, QByteArray("{\"moved\":1}"));
        QCOMPARE(server.requestCount(), 1);
        QTRY_VERIFY(noRepliesLeft(client));
    }

    void deadline_data() {
        QTest::addColumn<bool>("trickle");
        QTest::addColumn<QString>("reason");
        // What came of the answer by the deadline.
        QTest::addColumn<QString>("received");
        QTest::newRow("silent server") << false << "deadline: no complete answer within 300 ms"
                                       << "\\(nothing received\\)$";
        // Never silent for long, so only the absolute deadline can end it; the message says
        // how much had come.
        QTest::newRow("trickling server") << true << "deadline: no complete answer within 300 ms"
                                          << "\\([1-9][0-9]* bytes received\\)$";
    }
    void deadline() {
        QFETCH(bool, trickle);
        QFETCH(QString, reason);
        QFETCH(QString, received);
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedAnswer slow = ScriptedAnswer::json(QByteArray(100'000, ' '));
        if (trickle) {
            slow.chunked = true;
            slow.trickleMs = 10;
        } else {
            slow.held = true;
        }
        server.script("/slow", slow);
        HttpClient client;
        Capture capture;
        client.get(server.url("/slow"), 300, this, capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY(!capture.result.ok);
        QVERIFY2(capture.result.error.startsWith(reason), qPrintable(capture.result.error));
        QVERIFY2(capture.result.error.contains(QRegularExpression(received)),
                 qPrintable(capture.result.error));
        QTRY_VERIFY(noRepliesLeft(client));
    }

    void sizeCap_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the cap") << 4096 << false << true;
        QTest::newRow("at the cap, streamed") << 4096 << true << true;
        QTest::newRow("over, announced") << 4097 << false << false;
        QTest::newRow("far over, announced") << 2'000'000 << false << false;
        QTest::newRow("over, streamed") << 4097 << true << false;
        QTest::newRow("far over, streamed") << 2'000'000 << true << false;
    }
    void sizeCap() {
        QFETCH(int, size);
        QFETCH(bool, chunked);
        QFETCH(bool, accepted);
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedAnswer big = ScriptedAnswer::json(QByteArray(size, 'x'));
        big.chunked = chunked;
        server.script("/big", big);
        HttpClient client;
        Capture capture;
        client.get(server.url("/big"), 5000, this, capture.callback(), 4096);
        QTRY_COMPARE(capture.calls, 1);
        QCOMPARE(capture.result.ok, accepted);
        if (accepted) {
            QCOMPARE(capture.result.body.size(), size);
        } else {
            QVERIFY2(capture.result.error.startsWith("size cap"), qPrintable(capture.result.error));
            QVERIFY(capture.result.body.isEmpty());
        }
        QTRY_VERIFY(noRepliesLeft(client));
    }

    void nobodyListening() {
        int port = 0;
        {
            ScriptedServer gone;
            QVERIFY(gone.start());
            port = gone.port();
        }
        HttpClient client;
        Capture capture;
        client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), 5000, this,
                   capture.callback());
        QTRY_COMPARE(capture.calls, 1);
        QVERIFY(!capture.result.ok);
        QVERIFY(!capture.result.error.isEmpty());
    }

    void callbackSkippedWhenContextIsGone() {
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedAnswer held = ScriptedAnswer::json("{}");
        held.held = true;
        server.script("/x", held);
        HttpClient client;
        Capture capture;
        auto context = std::make_unique<QObject>();
        client.get(server.url("/x"), 5000, context.get(), capture.callback());
        QTRY_COMPARE(server.requestCount(), 1);
        context.reset();
        server.releaseHeld();
        // The reply finished and was deleted, and nobody was called.
        QTRY_VERIFY(noRepliesLeft(client));
        QCOMPARE(capture.calls, 0);
    }

    void clientDestroyedInFlight() {
        ScriptedServer server;
        QVERIFY(server.start());
        ScriptedAnswer held = ScriptedAnswer::json("{}");
        held.held = true;
        server.script("/x", held);
        Capture capture;
        {
            HttpClient client;
            client.get(server.url("/x"), 5000, this, capture.callback());
            QTRY_COMPARE(server.requestCount(), 1);
        }
        server.releaseHeld();
        QTRY_COMPARE(server.answeredCount(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(capture.calls, 0);
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
