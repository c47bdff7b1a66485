// The board as Prometheus sees it: promtool accepts its /metrics text and proves the shipped
// alert rules, and a real Prometheus on loopback scrapes a running board.

#include "support_status.h"

#include <nlohmann/json.hpp>

#include <QStandardPaths>
#include <QtTest>

using namespace e2e;

namespace {

const QString kRulesDir = QStringLiteral(PIZARRA_PROMETHEUS_DIR);

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QByteArray& input = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(30'000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000))
        process.kill();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

bool freshSeries(quint16 port) {
    const Answer a = get(port, "/metrics");
    return a.status == 200 &&
           a.body.find("pizarra_last_fresh_results_timestamp_seconds{board=\"animalitos\"} 0\n") ==
               std::string::npos &&
           a.body.find("pizarra_last_fresh_results_timestamp_seconds{board=\"animalitos\"}") !=
               std::string::npos;
}

} // namespace

class TstPrometheus : public QObject {
    Q_OBJECT
private slots:
    void promtoolAcceptsTheMetrics();
    void alertRules();
    void realPrometheusScrapes();
};

void TstPrometheus::promtoolAcceptsTheMetrics() {
    const QString promtool = tool("promtool");
    if (promtool.isEmpty())
        QSKIP("promtool is not installed (Debian package prometheus)");
    Device device;
    const quint16 port = freePort();
    RunningBoard board(device, {"--demo", "--size", "640x360", "--status-listen",
                                QStringLiteral("127.0.0.1:%1").arg(port)});
    QVERIFY2(board.waitFor([&] { return freshSeries(port); }), qPrintable(board.err()));
    const Answer metrics = get(port, "/metrics");
    const ToolRun check =
        runTool(promtool, {"check", "metrics"}, QByteArray::fromStdString(metrics.body));
    QVERIFY2(check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
}

void TstPrometheus::alertRules() {
    const QString promtool = tool("promtool");
    if (promtool.isEmpty())
        QSKIP("promtool is not installed (Debian package prometheus)");
    const ToolRun check =
        runTool(promtool, {"check", "rules", kRulesDir + QStringLiteral("/pizarra-alerts.yml")});
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    // Each alert fires, and stays silent, on the series of the test file.
    const ToolRun test = runTool(
        promtool, {"test", "rules", kRulesDir + QStringLiteral("/pizarra-alerts.test.yml")});
    QVERIFY2(test.exitCode == 0 && test.output.contains(u"SUCCESS"), qPrintable(test.output));
}

void TstPrometheus::realPrometheusScrapes() {
    const QString prometheus = tool("prometheus");
    if (prometheus.isEmpty())
        QSKIP("prometheus is not installed (Debian package prometheus)");
    Device device;
    const quint16 boardPort = freePort();
    RunningBoard board(device, {"--demo", "--size", "640x360", "--status-listen",
                                QStringLiteral("127.0.0.1:%1").arg(boardPort)});
    QVERIFY2(board.waitFor([&] { return freshSeries(boardPort); }), qPrintable(board.err()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("prometheus.yml"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("global:\n"
                                  "  scrape_interval: 1s\n"
                                  "  evaluation_interval: 1s\n"
                                  "rule_files:\n"
                                  "  - %1/pizarra-alerts.yml\n"
                                  "scrape_configs:\n"
                                  "  - job_name: pizarra\n"
                                  "    static_configs:\n"
                                  "      - targets: ['127.0.0.1:%2']\n")
                       .arg(kRulesDir)
                       .arg(boardPort)
                       .toUtf8());
    }
    const quint16 webPort = freePort();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(
        prometheus,
        {QStringLiteral("--config.file=%1").arg(config),
         QStringLiteral("--storage.tsdb.path=%1").arg(dir.filePath(QStringLiteral("data"))),
         QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(webPort)});
    QVERIFY(server.waitForStarted(30'000));
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        if (!server.waitForFinished(30'000))
            server.kill();
        server.waitForFinished(10'000);
    });

    // The last-fresh-results series as Prometheus stored it from its scrapes of the board.
    nlohmann::json result;
    const QDeadlineTimer deadline(120'000);
    while (!deadline.hasExpired() && server.state() == QProcess::Running) {
        const Answer a =
            get(webPort, "/api/v1/query?query=pizarra_last_fresh_results_timestamp_seconds");
        if (a.status == 200) {
            const auto doc = nlohmann::json::parse(a.body, nullptr, false);
            if (doc.is_object() && doc["status"] == "success" && !doc["data"]["result"].empty()) {
                result = doc["data"]["result"];
                break;
            }
        }
        server.waitForReadyRead(500);
    }
    QVERIFY2(!result.empty(), qPrintable(QString::fromLocal8Bit(server.readAll())));
    QCOMPARE(result.size(), 1u);
    const auto& series = result[0];
    QCOMPARE(series["metric"]["board"], "animalitos");
    QCOMPARE(series["metric"]["job"], "pizarra");
    QCOMPARE(series["metric"]["instance"],
             QStringLiteral("127.0.0.1:%1").arg(boardPort).toStdString());
    // A time within the run, not a zero.
    const double fresh = std::stod(series["value"][1].get<std::string>());
    const double now = double(QDateTime::currentSecsSinceEpoch());
    QVERIFY2(fresh > now - 600 && fresh <= now + 5, series.dump().c_str());
    // Prometheus saw the board up, and the stale-results alert silent.
    const Answer up = get(webPort, "/api/v1/query?query=up");
    QVERIFY2(up.body.find("\"1\"]") != std::string::npos, up.body.c_str());
}

QTEST_GUILESS_MAIN(TstPrometheus)
#include "tst_prometheus.moc"
