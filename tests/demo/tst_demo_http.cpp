// The demo service's endpoints, scripting and recording, each over a real loopback socket.

#include "demo_service.h"
#include "support_net.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using pizarra::demo::DemoService;
using pizarra::demo::ScriptedAnswer;
using Json = nlohmann::ordered_json;

namespace {

// Compared byte for byte with the answers' content type, so the charset, the blank and the letter
// case all count.
constexpr auto kJson = "application/json; charset=utf-8";

// Leaves the other options at their defaults; tests that need a certificate or a given port set
// them on the returned copy. With the clock fixed, a body fetched earlier can be compared with a
// later resultsDocument() without the passing time making them differ.
DemoService::Options fixedAt(const QDateTime& now) {
    DemoService::Options o;
    o.fixedClock = now;
    return o;
}

// Local time, since no time zone is given.
const QDateTime kNoon(QDate(2026, 3, 14), QTime(12, 0));

// With exceptions off, malformed text gives a discarded value instead of a throw. Its is_object()
// is false, so callers check that before they index into the result.
Json parse(const QByteArray& body) {
    return Json::parse(body.toStdString(), nullptr, /*allow_exceptions=*/false);
}

// Returns an empty string when the body is not a JSON object, or has no text under "response". The
// is_string() check is needed because get<std::string>() throws on any other type.
QString responseText(const QByteArray& body) {
    const Json j = parse(body);
    if (!j.is_object() || !j.contains("response") || !j["response"].is_string())
        return {};
    return QString::fromStdString(j["response"].get<std::string>());
}

} // namespace

// Each test builds its own DemoService, so scripts and recorded requests cannot leak from one test
// or data row to the next. The service is started first, because its URL and port are used to
// address the requests. Most tests then send through demotest::Client and compare the answer with
// the service's own accessors or with a data row.
class DemoHttpTest : public QObject {
    Q_OBJECT

private slots:
    void signIn_data();
    void signIn();
    void signOut_data();
    void signOut();
    void signOutWithoutContentLength();
    void resultsDocumentIsServed();
    void bannersAreServedAsPng();
    void notFound_data();
    void notFound();
    void scriptedAnswer_data();
    void scriptedAnswer();
    void scriptLastsUntilCleared();
    void scriptedDelay();
    void stopReturnsDuringAHangingDelay();
    void requestsAreRecorded();
    void https();
    void httpsNeedsLoadableFiles_data();
    void httpsNeedsLoadableFiles();
    void busyPortIsRefused();
};

void DemoHttpTest::signIn_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("response"); // the refusal text, or empty on success

    const QByteArray form = "application/x-www-form-urlencoded; charset=utf-8";
    const QString wrong = QStringLiteral("Usuario o contraseña incorrectos");
    const QString missing = QStringLiteral("Debe indicar el usuario y la contraseña");
    QTest::newRow("demo credentials")
        << QByteArray("user=demo&password=pizarra2026") << form << 200 << QString();
    // %64 is d and %32 is 2, so both fields decode to the same credentials as the row above.
    QTest::newRow("percent-encoded")
        << QByteArray("user=%64emo&password=pizarra%32026") << form << 200 << QString();
    QTest::newRow("form without charset")
        << QByteArray("user=demo&password=pizarra2026")
        << QByteArray("application/x-www-form-urlencoded") << 200 << QString();
    // The second password is wrong, so a parser that kept the last value would answer 401 here.
    QTest::newRow("first field wins")
        << QByteArray("user=demo&password=pizarra2026&password=x") << form << 200 << QString();
    QTest::newRow("wrong password")
        << QByteArray("user=demo&password=pizarra2025") << form << 401 << wrong;
    QTest::newRow("password in other case")
        << QByteArray("user=demo&password=PIZARRA2026") << form << 401 << wrong;
    QTest::newRow("unknown user") << QByteArray("user=otro&password=pizarra2026") << form << 401
                                  << wrong;
    QTest::newRow("plus is a blank")
        << QByteArray("user=demo&password=pizarra+2026") << form << 401 << wrong;
    // %C3%B1 is ñ in UTF-8, and %20%26%3D is a blank, an ampersand and an equals sign. The encoded
    // ampersand must not split the field. Both fields are present, so the answer is 401 and not
    // 400.
    QTest::newRow("accented password")
        << QByteArray("user=demo&password=contrase%C3%B1a%20%26%3D") << form << 401 << wrong;
    QTest::newRow("missing password") << QByteArray("user=demo") << form << 400 << missing;
    QTest::newRow("missing user") << QByteArray("password=pizarra2026") << form << 400 << missing;
    // Fields that are present but empty count as missing, which gives 400 and not 401.
    QTest::newRow("empty values") << QByteArray("user=&password=") << form << 400 << missing;
    QTest::newRow("no body") << QByteArray() << form << 400 << missing;
    // The JSON holds the right credentials, but sign-in reads form fields only and so finds
    // neither of them.
    QTest::newRow("not a form") << QByteArray(R"({"user":"demo","password":"pizarra2026"})")
                                << QByteArray(kJson) << 400 << missing;
}

void DemoHttpTest::signIn() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    QFETCH(QString, response);

    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    demotest::Client client;
    const auto a =
        client.send("POST", demotest::at(service.baseUrl(), "/api/signin"), body, contentType);
    // Comes before the other checks because the status and body mean little if the request never
    // completed; the client's error text then explains the failure.
    QVERIFY2(a.finished, qPrintable(a.errorText));
    QCOMPARE(a.status, status);
    QCOMPARE(a.contentType, QByteArray(kJson));
    const Json j = parse(a.body);
    QVERIFY(j.is_object());
    if (status == 200) {
        // On a const Json, operator[] must not be given a missing key or index, so the key, the
        // array type and its size are checked before data[0] is read.
        QVERIFY(j.contains("data") && j["data"].is_array() && !j["data"].empty());
        QCOMPARE(QString::fromStdString(j["data"][0]["id"].get<std::string>()),
                 QString::fromLatin1(pizarra::demo::kDemoUserId));
    } else {
        QCOMPARE(responseText(a.body), response);
    }
}

// Whatever follows the last slash of the prefix is accepted as an id: nothing at all, an encoded
// blank, or text with a further slash. Without that slash the path is a 404, as notFound() checks.
void DemoHttpTest::signOut_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("demo id") << "/api/signout/demo-0001";
    QTest::newRow("no id") << "/api/signout/";
    QTest::newRow("encoded blank") << "/api/signout/a%20b";
    QTest::newRow("id with a slash") << "/api/signout/x/y";
}

void DemoHttpTest::signOut() {
    QFETCH(QString, path);
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    demotest::Client client;
    const auto a = client.send("POST", demotest::at(service.baseUrl(), path));
    QVERIFY2(a.finished, qPrintable(a.errorText));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.contentType, QByteArray(kJson));
    QCOMPARE(responseText(a.body), QStringLiteral("Sesión cerrada"));
    // Also guards the next line: a failed comparison leaves the function, so front() is not called
    // on an empty list.
    QCOMPARE(service.seenRequests().size(), 1);
    // The target is kept undecoded, so "/api/signout/a%20b" is recorded with its %20.
    QCOMPARE(service.seenRequests().front().target, path.toUtf8());
}

void DemoHttpTest::signOutWithoutContentLength() {
    // A bodiless POST may come without any length header at all.
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    // A raw socket sends exactly the bytes written below and adds no headers of its own.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    QVERIFY(socket.waitForConnected(10'000));
    // "Connection: close" makes the service end the connection after its answer, which is what
    // ends the read loop.
    socket.write("POST /api/signout/demo-0001 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Connection: close\r\n\r\n");
    QByteArray answer;
    // Stops on disconnect or after ten seconds of silence. The last bytes can arrive together with
    // the disconnect, so the buffer is read once more after the loop.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10'000))
        answer += socket.readAll();
    answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    QVERIFY(answer.contains("Sesión cerrada"));
}

void DemoHttpTest::resultsDocumentIsServed() {
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    demotest::Client client;
    const auto a = client.get(demotest::at(service.baseUrl(), "/resultados/"));
    QVERIFY2(a.finished, qPrintable(a.errorText));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.contentType, QByteArray(kJson));
    // The served body must match the accessor byte for byte, not just as equal JSON.
    QCOMPARE(a.body, service.resultsDocument());
    const Json j = parse(a.body);
    QVERIFY(j.is_object());
    QVERIFY(j["publicidad"].is_array() && j["animalitos"].is_object() && j["loteria"].is_array());
}

void DemoHttpTest::bannersAreServedAsPng() {
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    const Json doc = parse(service.resultsDocument());
    QVERIFY(doc["publicidad"].size() >= 3);
    demotest::Client client;
    // Holds the image bytes themselves. Equal images collapse into one entry, so the size matches
    // the number of URLs only if every banner is different.
    QSet<QByteArray> distinct;
    for (const Json& u : doc["publicidad"]) {
        QVERIFY(u.is_string());
        const QUrl url(QString::fromStdString(u.get<std::string>()));
        // Banner URLs are absolute, so they have to name this instance's scheme and the port it
        // really listens on. A default port written into the document would fail here.
        QCOMPARE(url.scheme(), service.baseUrl().scheme());
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(url.port(), int(service.port()));
        const auto a = client.get(url);
        QVERIFY2(a.finished, qPrintable(a.errorText));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.contentType, QByteArray("image/png"));
        const QImage image = QImage::fromData(a.body, "PNG");
        QVERIFY(!image.isNull());
        // At the minimum width of 1000 pixels, the height has to stay below 125.
        QVERIFY(image.width() > 8 * image.height()); // a wide strip
        QVERIFY(image.width() >= 1000);
        // Painted, not a flat fill: the two ends differ.
        QVERIFY(image.pixel(2, image.height() / 2) != image.pixel(image.width() - 3, 2));
        distinct.insert(a.body);
    }
    QCOMPARE(distinct.size(), qsizetype(doc["publicidad"].size()));
}

// Covers unknown paths and also known paths with the wrong verb: the service answers both with 404
// and does not use 405 for the latter.
void DemoHttpTest::notFound_data() {
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::newRow("root") << QByteArray("GET") << "/";
    QTest::newRow("results without the slash") << QByteArray("GET") << "/resultados";
    QTest::newRow("results under another name") << QByteArray("GET") << "/resultados/hoy";
    QTest::newRow("banner 0") << QByteArray("GET") << "/publicidad/0.png";
    QTest::newRow("banner out of range") << QByteArray("GET") << "/publicidad/99.png";
    QTest::newRow("banner other type") << QByteArray("GET") << "/publicidad/1.jpg";
    QTest::newRow("sign-in by GET") << QByteArray("GET") << "/api/signin";
    QTest::newRow("sign-out by GET") << QByteArray("GET") << "/api/signout/demo-0001";
    QTest::newRow("results by POST") << QByteArray("POST") << "/resultados/";
    QTest::newRow("sign-in by PUT") << QByteArray("PUT") << "/api/signin";
    // Only the final slash is missing; "/api/signout/" is a valid sign-out with an empty id.
    QTest::newRow("sign-out prefix only") << QByteArray("POST") << "/api/signout";
}

void DemoHttpTest::notFound() {
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    demotest::Client client;
    const auto a = client.send(verb, demotest::at(service.baseUrl(), path));
    QVERIFY2(a.finished, qPrintable(a.errorText));
    QCOMPARE(a.status, 404);
}

// scriptPath is what the script is registered under and requestPath is what the client asks for.
// They differ in the wildcard rows alone. An empty contentType means the answer carries no such
// header.
void DemoHttpTest::scriptedAnswer_data() {
    QTest::addColumn<QByteArray>("scriptPath");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("requestPath");

    QTest::newRow("results 500") << QByteArray("/resultados/") << 500 << QByteArray(kJson)
                                 << QByteArray(R"({"error":true})") << QByteArray("GET")
                                 << "/resultados/";
    // HTTP allows no body in a 304, so the scripted body is empty as well.
    QTest::newRow("results 304 without body")
        << QByteArray("/resultados/") << 304 << QByteArray() << QByteArray() << QByteArray("GET")
        << "/resultados/";
    // \xc3\x91 is Ñ in UTF-8. The A after it is written \x41 because a plain A is a hex digit and
    // would be taken into the \x91 escape.
    QTest::newRow("results without content type")
        << QByteArray("/resultados/") << 200 << QByteArray()
        << QByteArray("{\"loteria\":[{\"\xc3\x91\x41PA GANA\":{}}]}") << QByteArray("GET")
        << "/resultados/";
    // The bytes \xff and \xfe cannot occur in UTF-8, so this fails if the body passes through a
    // text conversion on its way out.
    QTest::newRow("results, bytes not UTF-8")
        << QByteArray("/resultados/") << 200 << QByteArray(kJson)
        << QByteArray("{\"publicidad\":[\"\xff\xfe\"]}") << QByteArray("GET") << "/resultados/";
    QTest::newRow("results, type without charset")
        << QByteArray("/resultados/") << 200 << QByteArray("application/json") << QByteArray("{}")
        << QByteArray("GET") << "/resultados/";
    QTest::newRow("results, not JSON")
        << QByteArray("/resultados/") << 200 << QByteArray("text/html; charset=utf-8")
        << QByteArray("<html>mantenimiento</html>") << QByteArray("GET") << "/resultados/";
    // \xf1 alone is ñ in Latin-1 and must arrive as that single byte. The a is written \x61 for
    // the same reason as the A above: it would otherwise extend the escape.
    QTest::newRow("sign-in refusal in Latin-1")
        << QByteArray("/api/signin") << 401 << QByteArray()
        << QByteArray("{\"response\":\"Contrase\xf1\x61 vencida\"}") << QByteArray("POST")
        << "/api/signin";
    QTest::newRow("sign-in 200 with a number id")
        << QByteArray("/api/signin") << 200 << QByteArray(kJson)
        << QByteArray(R"({"data":[{"id":7}]})") << QByteArray("POST") << "/api/signin";
    // The star stands for any rest of the path, including none, as the next row shows.
    QTest::newRow("every sign-out, with id")
        << QByteArray("/api/signout/*") << 500 << QByteArray(kJson) << QByteArray("{}")
        << QByteArray("POST") << "/api/signout/demo-0001";
    QTest::newRow("every sign-out, no id")
        << QByteArray("/api/signout/*") << 500 << QByteArray(kJson) << QByteArray("{}")
        << QByteArray("POST") << "/api/signout/";
    QTest::newRow("a path the service does not know")
        << QByteArray("/extra") << 200 << QByteArray("text/plain; charset=utf-8")
        << QByteArray("hola") << QByteArray("GET") << "/extra";
}

void DemoHttpTest::scriptedAnswer() {
    QFETCH(QByteArray, scriptPath);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, verb);
    QFETCH(QString, requestPath);

    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    // Scripts are set on a service that is already running and apply to the next request. The
    // final 0 means no delay.
    service.script(scriptPath, ScriptedAnswer{status, contentType, body, 0});
    demotest::Client client;
    const auto a = client.send(verb, demotest::at(service.baseUrl(), requestPath), {},
                               "application/x-www-form-urlencoded; charset=utf-8");
    QVERIFY2(a.finished, qPrintable(a.errorText));
    QCOMPARE(a.status, status);
    QCOMPARE(a.body, body);
    if (contentType.isEmpty())
        QVERIFY2(a.contentType.isEmpty(), a.contentType.constData()); // names no type
    else
        QCOMPARE(a.contentType, contentType);
}

// Scripts three paths at once, two of which match "/api/signout/unica", then removes them all with
// one call.
void DemoHttpTest::scriptLastsUntilCleared() {
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    service.script("/resultados/", ScriptedAnswer{503, kJson, "{}", 0});
    service.script("/api/signout/*", ScriptedAnswer{500, kJson, "{}", 0});
    service.script("/api/signout/unica", ScriptedAnswer{418, kJson, "{}", 0});
    demotest::Client client;
    const QUrl results = demotest::at(service.baseUrl(), "/resultados/");
    // Repeated because a script that was used up by its first request would give 503 once and the
    // normal 200 after that.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(client.get(results).status, 503);
    // The exact path wins over the wildcard.
    QCOMPARE(client.send("POST", demotest::at(service.baseUrl(), "/api/signout/unica")).status,
             418);
    QCOMPARE(client.send("POST", demotest::at(service.baseUrl(), "/api/signout/otro")).status, 500);
    // Untouched paths keep their normal answers.
    QCOMPARE(client
                 .send("POST", demotest::at(service.baseUrl(), "/api/signin"),
                       "user=demo&password=pizarra2026", "application/x-www-form-urlencoded")
                 .status,
             200);

    service.clearScripts();
    // One request for an exact script and one for the wildcard show that clearScripts() removes
    // both kinds.
    const auto a = client.get(results);
    QCOMPARE(a.status, 200);
    QCOMPARE(a.body, service.resultsDocument());
    QCOMPARE(client.send("POST", demotest::at(service.baseUrl(), "/api/signout/otro")).status, 200);
}

void DemoHttpTest::scriptedDelay() {
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    constexpr int delayMs = 300;
    service.script("/resultados/", ScriptedAnswer{200, kJson, R"({"tarde":true})", delayMs});
    demotest::Client client;
    QElapsedTimer timer;
    // Started before the request, so connection time is included. That can only lengthen the
    // measured time, and only a lower bound is checked, so a slow machine does not fail the test.
    timer.start();
    const auto a = client.get(demotest::at(service.baseUrl(), "/resultados/"));
    QVERIFY(timer.elapsed() >= delayMs);
    QCOMPARE(a.status, 200);
    QCOMPARE(a.body, QByteArray(R"({"tarde":true})"));
}

void DemoHttpTest::stopReturnsDuringAHangingDelay() {
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    // 60 * 60 * 1000 ms is one hour, far longer than the test could wait for.
    service.script("/resultados/", ScriptedAnswer{200, kJson, "{}", 60 * 60 * 1000});
    demotest::Client client;
    // start() hands back the pending reply without waiting for the answer, whereas get() would
    // block here for the whole delay.
    QNetworkReply* reply = client.start("GET", demotest::at(service.baseUrl(), "/resultados/"));
    // Runs the event loop so that the request is really sent, and waits until the service has
    // recorded it. Stopping any earlier could miss the delay altogether. It also relies on
    // requests being recorded before they are answered.
    QTRY_COMPARE_WITH_TIMEOUT(service.seenRequests().size(), 1, 30'000);
    // Hangs the test (and fails it at the runner's time limit) if stop() waits for the delay.
    service.stop();
    const auto a = demotest::Client::finish(reply);
    QVERIFY(a.finished);
    // The scripted 200 must not get through once the service is stopped; any other outcome is
    // accepted.
    QVERIFY(a.status != 200);
    // Stopped means stopped: nothing answers on that port any more.
    const auto after = client.get(demotest::at(service.baseUrl(), "/resultados/"));
    QVERIFY(after.finished);
    QCOMPARE(after.error, QNetworkReply::ConnectionRefusedError);
}

void DemoHttpTest::requestsAreRecorded() {
    DemoService service(fixedAt(kNoon));
    QVERIFY(service.start());
    demotest::Client client;
    const QByteArray form = "application/x-www-form-urlencoded; charset=utf-8";
    // Decodes to the password "a b&c=d", which is wrong, hence the 401. The record must still hold
    // the encoded bytes.
    const QByteArray body = "user=demo&password=a%20b%26c%3Dd";
    QCOMPARE(client
                 .send("POST", demotest::at(service.baseUrl(), "/api/signin"), body, form,
                       {{"X-Prueba", "uno"}})
                 .status,
             401);
    QCOMPARE(client.send("POST", demotest::at(service.baseUrl(), "/api/signout/d%C3%A9mo")).status,
             200);
    QCOMPARE(client.get(demotest::at(service.baseUrl(), "/resultados/")).status, 200);

    // Each request was answered before the next was sent, so the order of the entries is fixed.
    const auto seen = service.seenRequests();
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0].method, QByteArray("POST"));
    QCOMPARE(seen[0].target, QByteArray("/api/signin"));
    QCOMPARE(seen[0].body, body);
    QCOMPARE(seen[0].contentType(), form);
    // The pair is compared exactly, so the header name has to be kept in the letter case it was
    // sent in.
    QVERIFY(seen[0].headers.contains(std::pair<QByteArray, QByteArray>("X-Prueba", "uno")));
    QCOMPARE(seen[1].method, QByteArray("POST"));
    QCOMPARE(seen[1].target, QByteArray("/api/signout/d%C3%A9mo")); // as sent
    QCOMPARE(seen[1].path, QByteArray("/api/signout/d\xc3\xa9mo")); // decoded
    QVERIFY(seen[1].body.isEmpty());
    QVERIFY(seen[1].contentType().isEmpty());
    QCOMPARE(seen[2].method, QByteArray("GET"));
    QCOMPARE(seen[2].target, QByteArray("/resultados/"));

    service.clearSeenRequests();
    QVERIFY(service.seenRequests().isEmpty());
}

void DemoHttpTest::https() {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    QVERIFY2(!openssl.isEmpty(), "the openssl command is needed for this test");
    // Declared before the service, so it is destroyed after it and the certificate files exist for
    // as long as the service does.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess p;
    p.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key,
                      "-out", cert});
    // Allows more time than other waits because generating an RSA key can be slow.
    QVERIFY(p.waitForFinished(120'000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

    DemoService::Options options = fixedAt(kNoon);
    options.certificateFile = cert;
    options.keyFile = key;
    DemoService service(options);
    QVERIFY(service.start());
    QCOMPARE(service.baseUrl().scheme(), QStringLiteral("https"));

    demotest::Client client;
    // A self-signed certificate has no issuer to vouch for it, so it has to be in the trusted list
    // itself. The size check catches a file that could not be read, which would leave the list
    // empty.
    client.trusted = QSslCertificate::fromPath(cert);
    QCOMPARE(client.trusted.size(), 1);
    const auto a = client.get(demotest::at(service.baseUrl(), "/resultados/"));
    QVERIFY2(a.finished && a.error == QNetworkReply::NoError, qPrintable(a.errorText));
    QVERIFY(a.sslErrors.isEmpty());
    QCOMPARE(a.status, 200);
    QCOMPARE(a.body, service.resultsDocument());

    const Json doc = parse(a.body);
    // The banner URLs have to switch to https together with the service, and the image must load
    // over the same trusted connection.
    const QUrl banner(QString::fromStdString(doc["publicidad"][0].get<std::string>()));
    QCOMPARE(banner.scheme(), QStringLiteral("https"));
    const auto b = client.get(banner);
    QCOMPARE(b.status, 200);
    QVERIFY(!QImage::fromData(b.body, "PNG").isNull());

    const auto signIn = client.send("POST", demotest::at(service.baseUrl(), "/api/signin"),
                                    "user=demo&password=pizarra2026",
                                    "application/x-www-form-urlencoded; charset=utf-8");
    QCOMPARE(signIn.status, 200);

    // Without trusting the certificate, the connection is refused by the client.
    demotest::Client untrusting;
    const auto c = untrusting.get(demotest::at(service.baseUrl(), "/resultados/"));
    QVERIFY(c.finished);
    // Status 0 means that no HTTP answer was received: the handshake failed before any request was
    // served.
    QCOMPARE(c.status, 0);
    QVERIFY(!c.sslErrors.isEmpty());
}

// Half a pair has to be refused as well. Falling back to plain HTTP would leave the caller
// believing the connection is encrypted.
void DemoHttpTest::httpsNeedsLoadableFiles_data() {
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("key");
    QTest::newRow("missing files") << "/nonexistent/cert.pem"
                                   << "/nonexistent/key.pem";
    QTest::newRow("certificate without key") << "/nonexistent/cert.pem" << QString();
    QTest::newRow("key without certificate") << QString() << "/nonexistent/key.pem";
}

void DemoHttpTest::httpsNeedsLoadableFiles() {
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    DemoService::Options options = fixedAt(kNoon);
    options.certificateFile = certificate;
    options.keyFile = key;
    DemoService service(options);
    // Must be set up before start() logs the warning. It is a check too: QtTest fails the test if
    // the expected message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("demo service: .*"));
    QVERIFY(!service.start());
}

void DemoHttpTest::busyPortIsRefused() {
    DemoService first(fixedAt(kNoon));
    QVERIFY(first.start());
    DemoService::Options options = fixedAt(kNoon);
    // The port is known only once the first service has started, so the second one's options are
    // built after that.
    options.port = first.port();
    DemoService second(options);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("demo service: cannot listen.*"));
    QVERIFY(!second.start());
    // The first keeps serving.
    demotest::Client client;
    // The failed start of the second service must not disturb the listener that already holds the
    // port.
    QCOMPARE(client.get(demotest::at(first.baseUrl(), "/resultados/")).status, 200);
}

// Supplies main() with an application object, which Qt's network classes need. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DemoHttpTest)
#include "tst_demo_http.moc"
