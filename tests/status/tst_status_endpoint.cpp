// The status endpoint of the real binary: its three paths, the screenshot rate, no secret in
// any answer, the token off loopback, and starts where the endpoint cannot run while the board
// runs on.

#include "costly_check.h"
#include "support_status.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QtTest>

#include <thread>

using namespace e2e;

namespace {

constexpr char kDemoUserId[] = "demo-0001";
constexpr char kDemoPassword[] = "pizarra2026";
const QSize kWindow(640, 360);

bool hasFreshResults(quint16 port) {
    const Answer a = get(port, "/status");
    if (a.status != 200)
        return false;
    const auto doc = nlohmann::json::parse(a.body, nullptr, false);
    return doc.is_object() && doc["boards"].contains("animalitos") &&
           doc["boards"]["animalitos"]["lastFreshResults"].is_string();
}

QStringList demoBoard(quint16 port) {
    return {"--demo", "--size", "640x360", "--status-listen",
            QStringLiteral("127.0.0.1:%1").arg(port)};
}

} // namespace

class TstStatusEndpoint : public QObject {
    Q_OBJECT
private slots:
    void servesItsPaths();
    void screenshotsAtMostOneASecond();
    void tokenOffLoopback();
    void endpointOffBoardRuns_data();
    void endpointOffBoardRuns();
};

void TstStatusEndpoint::servesItsPaths() {
    Device device;
    const quint16 port = freePort();
    QVERIFY(port);
    RunningBoard board(device, demoBoard(port));
    QVERIFY2(board.waitFor([&] { return hasFreshResults(port); }), qPrintable(board.err()));

    const Answer metrics = get(port, "/metrics");
    QCOMPARE(metrics.status, 200);
    QCOMPARE(metrics.contentType, "text/plain; version=0.0.4; charset=utf-8");
    for (const char* line : {"pizarra_build_info{version=\"1.0.11\"} 1", "pizarra_signed_in 1",
                             "pizarra_screen_shown{screen=\"animalitos\"} 1",
                             "pizarra_fetches_total{board=\"animalitos\",outcome=\"fresh\"} "})
        QVERIFY2(metrics.body.find(line) != std::string::npos, line);
    for (const char* family :
         {"process_resident_memory_bytes ", "process_cpu_seconds_total ",
          "process_start_time_seconds ", "process_open_fds ", "pizarra_frames_drawn_total ",
          "pizarra_fetch_duration_seconds_count{board=\"animalitos\"} ",
          "pizarra_last_fresh_results_timestamp_seconds{board=\"animalitos\"} "})
        QVERIFY2(metrics.body.find(family) != std::string::npos, family);

    const Answer status = get(port, "/status");
    QCOMPARE(status.status, 200);
    QCOMPARE(status.contentType, "application/json");
    const auto doc = nlohmann::json::parse(status.body);
    QCOMPARE(doc["screen"], "animalitos");
    QCOMPARE(doc["signedIn"], true);
    QVERIFY(doc["framesDrawn"].get<long>() > 0);

    // A board too busy to draw in time answers 503, and asks at a faster pace than one a second
    // get 429: both say "again later", which a slow machine (sanitizers, busy cores) may hear.
    // (Not a QTRY macro: it would ask once more after the picture came, and get 429.)
    Answer shot;
    (void)QTest::qWaitFor(testsupport::checkedEvery(250,
                                                    [&] {
                                                        shot = get(port, "/screenshot.png");
                                                        return shot.status == 200;
                                                    }),
                          120'000);
    QCOMPARE(shot.status, 200);
    QCOMPARE(shot.contentType, "image/png");
    QImage image;
    QVERIFY(image.loadFromData(reinterpret_cast<const uchar*>(shot.body.data()),
                               static_cast<int>(shot.body.size()), "PNG"));
    QCOMPARE(image.size(), kWindow);
    // The live board: its header is white, the rest its background colour.
    QVERIFY(share(image, BoardGeometry(image).gapBelowHeader(), kBackground) > 0.5);

    QCOMPARE(get(port, "/nothing-here").status, 404);

    // Nothing that identifies the account or the service: no password, no user id, not the
    // demo service's address.
    const QRegularExpression serviceAt(QStringLiteral("service at (http://[^ ]+)"));
    const QString serviceUrl = serviceAt.match(board.out()).captured(1);
    QVERIFY2(!serviceUrl.isEmpty(), qPrintable(board.out()));
    for (const std::string& body : {metrics.body, status.body, shot.body}) {
        for (const std::string& secret :
             {std::string(kDemoUserId), std::string(kDemoPassword), serviceUrl.toStdString(),
              QUrl(serviceUrl).authority().toStdString()})
            QVERIFY2(body.find(secret) == std::string::npos, secret.c_str());
    }
}

void TstStatusEndpoint::screenshotsAtMostOneASecond() {
    Device device;
    const quint16 port = freePort();
    QVERIFY(port);
    RunningBoard board(device, demoBoard(port));
    QVERIFY2(board.waitFor([&] { return hasFreshResults(port); }), qPrintable(board.err()));

    // A burst of simultaneous requests: turns are at least a second apart, so within a burst
    // that lasted T seconds at most floor(T) + 1 are answered with a picture, the rest with 429.
    constexpr int kBurst = 6;
    std::vector<Answer> answers(kBurst);
    QElapsedTimer burst;
    burst.start();
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kBurst; ++i)
            threads.emplace_back([&, i] { answers[size_t(i)] = get(port, "/screenshot.png"); });
        for (std::thread& t : threads)
            t.join();
    }
    const qint64 elapsedMs = burst.elapsed();
    int pictures = 0;
    for (const Answer& a : answers) {
        if (a.status == 200) {
            ++pictures;
            continue;
        }
        QCOMPARE(a.status, 429);
        QCOMPARE(a.retryAfter, "1");
    }
    QVERIFY(pictures >= 1);
    QVERIFY2(pictures <= elapsedMs / 1000 + 1,
             qPrintable(QStringLiteral("%1 pictures in %2 ms").arg(pictures).arg(elapsedMs)));
    QVERIFY(board.running());
}

void TstStatusEndpoint::tokenOffLoopback() {
    Device device;
    const QString tokenFile = device.path(QStringLiteral("status-token"));
    const QByteArray token = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    {
        QFile file(tokenFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(token + '\n');
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const quint16 port = freePort();
    QVERIFY(port);
    // All addresses of this machine, loopback among them: reachable here, token required.
    RunningBoard board(device,
                       {"--demo", "--size", "640x360", "--status-listen",
                        QStringLiteral("0.0.0.0:%1").arg(port), "--status-token-file", tokenFile});
    QVERIFY2(board.waitFor([&] { return get(port, "/status", token.toStdString()).status == 200; }),
             qPrintable(board.err()));
    for (const char* path : {"/metrics", "/status", "/screenshot.png"}) {
        QCOMPARE(get(port, path).status, 401);
        QCOMPARE(get(port, path, "0f1e2d3c4b5a69788796a5b4c3d2e1f1").status, 401);
        QCOMPARE(get(port, path, token.left(16).toStdString()).status, 401);
    }
    QCOMPARE(get(port, "/metrics", token.toStdString()).status, 200);
    board.stop();
    QVERIFY2(!board.err().contains(QString::fromLatin1(token)), "the token was logged");
}

void TstStatusEndpoint::endpointOffBoardRuns_data() {
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QString>("tokenFileMode"); // "": no token file; "0600", "0644"
    QTest::addColumn<QString>("named");         // what the one log line says
    QTest::newRow("port in use") << "busy"
                                 << ""
                                 << "cannot listen";
    QTest::newRow("not an address") << "nowhere"
                                    << ""
                                    << "not ADDRESS:PORT";
    QTest::newRow("not this machine's address") << "192.0.2.1:9464"
                                                << "0600"
                                                << "cannot listen";
    QTest::newRow("host name") << "example.net:9464"
                               << ""
                               << "not a numeric address";
    QTest::newRow("off loopback without a token") << "0.0.0.0:9464"
                                                  << ""
                                                  << "bearer token";
    QTest::newRow("token file others may read") << "0.0.0.0:9464"
                                                << "0644"
                                                << "0600";
    // The HTTP side is a module beside the program: a program installed without it.
    QTest::newRow("its module missing")
        << "127.0.0.1:39464"
        << ""
        << "lacks the module " + QFileInfo(QStringLiteral(PIZARRA_STATUS_MODULE_FILE)).fileName();
}

void TstStatusEndpoint::endpointOffBoardRuns() {
    QFETCH(QString, listen);
    QFETCH(QString, tokenFileMode);
    QFETCH(QString, named);
    Device device;
    QTcpServer holder; // keeps "busy" taken for the whole run
    if (listen == u"busy") {
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        listen = QStringLiteral("127.0.0.1:%1").arg(holder.serverPort());
    }
    QStringList arguments{"--demo",          "--size",  "640x360",
                          "--status-listen", listen,    "--screenshot",
                          "shot.png",        "--after", "1"};
    if (!tokenFileMode.isEmpty()) {
        QFile file(device.path(QStringLiteral("token")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0f1e2d3c4b5a69788796a5b4c3d2e1f0\n");
        file.setPermissions(tokenFileMode == u"0600" ? QFile::ReadOwner | QFile::WriteOwner
                                                     : QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ReadGroup | QFile::ReadOther);
        arguments << "--status-token-file" << file.fileName();
    }
    RunOptions options;
    if (QTest::currentDataTag() == QLatin1String("its module missing")) {
        const QString demoModule = QStringLiteral(PIZARRA_DEMO_MODULE_FILE);
        options.program = lonePizarra(device, {{demoModule, QFileInfo(demoModule).fileName()}});
        QVERIFY(!options.program.isEmpty());
    }
    const Run run = runPizarra(device, arguments, options);
    // The board ran to its screenshot as if nothing had been asked.
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QFileInfo(device.path(QStringLiteral("shot.png"))).size() > 0,
             qPrintable(run.describe()));
    // One line says why the endpoint is off.
    QCOMPARE(run.err.count(QStringLiteral("status endpoint off")), 1);
    const QString line =
        run.err.section(QStringLiteral("status endpoint off"), 1).section(u'\n', 0, 0);
    QVERIFY2(line.contains(named), qPrintable(line));
}

QTEST_GUILESS_MAIN(TstStatusEndpoint)
#include "tst_status_endpoint.moc"
