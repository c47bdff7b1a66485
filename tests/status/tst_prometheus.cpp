// The board as Prometheus sees it: promtool accepts its /metrics text and proves the shipped
// alert rules, and a real Prometheus on loopback scrapes a running board.

#include "support_status.h"

#include <nlohmann/json.hpp>

#include <QStandardPaths>
#include <QtTest>

using namespace e2e;

namespace {

// The folder comes from the build as a macro. It serves as the tools' working directory and as the
// prefix for paths written into configurations.
const QString kRulesDir = QStringLiteral(PIZARRA_PROMETHEUS_DIR);

// The -1 stands until a tool has started, so a program that could not be run never looks like a
// passed check with exit code 0.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QByteArray& input = {}) {
    QProcess process;
    // Complaints on the error stream land in the same text as normal output, so the caller has one
    // string to check and to print.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(30'000))
        return run;
    process.write(input);
    // The tool reads its standard input to the end. Left open, the channel would keep it waiting
    // until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000))
        process.kill();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

// Gives an empty string when the program is not in PATH, which the tests take as the sign to skip.
QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// True once the series is there and its value is not zero. The newline in the first pattern
// matters: it matches a value of exactly "0", while one that merely begins with 0 is let through.
// A series that is absent fails the second search, so both "not yet listed" and "listed as 0" mean
// keep waiting.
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
    void shippedFilesPassTheirChecks_data();
    void shippedFilesPassTheirChecks();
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
    // Waiting for results first means promtool sees the text of a board that has fetched, with a
    // real time in the last-fresh series.
    QVERIFY2(board.waitFor([&] { return freshSeries(port); }), qPrintable(board.err()));
    const Answer metrics = get(port, "/metrics");
    const ToolRun check =
        runTool(promtool, {"check", "metrics"}, QByteArray::fromStdString(metrics.body));
    // Stricter than the exit code alone: any remark that promtool prints about the metrics fails
    // the test as well.
    QVERIFY2(check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
}

void TstPrometheus::shippedFilesPassTheirChecks_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // files relative to the shipped folder
    // Searched for as part of the output, beside the exit code. "SUCCESS: 5 rules found" also pins
    // the number of rules, so adding or removing one means changing that row.
    QTest::addColumn<QString>("success");       // what the tool says when all is well
    // The shipped examples name files under /etc/prometheus: their syntax here, the whole of
    // them (the rules file they load among it) in the copy below.
    QTest::newRow("prometheus.yml")
        << "promtool" << QStringList{"check", "config", "--syntax-only", "prometheus.yml"}
        << "SUCCESS";
    // The agent flag has the file judged by the rules of agent mode, in which sections such as
    // rule files are not allowed.
    QTest::newRow("prometheus-agent.yml")
        << "promtool"
        << QStringList{"check", "config", "--syntax-only", "--agent", "prometheus-agent.yml"}
        << "SUCCESS";
    // "@central" is a marker, not a file: the test swaps it for the path of an adapted copy, and
    // looks for it only as the last argument. The expected text counts one rule file, which shows
    // that the rules were loaded too.
    QTest::newRow("prometheus.yml with its files")
        << "promtool" << QStringList{"check", "config", "@central"} << "SUCCESS: 1 rule files";
    // (file_sd targets are read by that check too: targets.example.yml is the one it reads.)
    QTest::newRow("pizarra-alerts.yml")
        << "promtool" << QStringList{"check", "rules", "pizarra-alerts.yml"}
        << "SUCCESS: 5 rules found";
    // Each alert fires, and stays silent, on the series of the test file.
    QTest::newRow("pizarra-alerts.test.yml")
        << "promtool" << QStringList{"test", "rules", "pizarra-alerts.test.yml"} << "SUCCESS";
    QTest::newRow("alertmanager.yml")
        << "amtool" << QStringList{"check-config", "alertmanager.yml"} << "SUCCESS";
}

// Runs one tool on one shipped file per row. No board is started, so a failure here lies in the
// files or the tools.
void TstPrometheus::shippedFilesPassTheirChecks() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, success);
    const QString path = tool(qPrintable(program));
    if (path.isEmpty())
        QSKIP(qPrintable(program + QStringLiteral(" is not installed (Debian packages prometheus, "
                                                  "prometheus-alertmanager)")));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // QFETCH gives this run its own copy of the list, so overwriting the last argument further
    // down leaves the table's row as it was.
    if (arguments.last() == u"@central") {
        // The shipped configuration with its /etc files put here.
        QFile shipped(kRulesDir + QStringLiteral("/prometheus.yml"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QByteArray text = shipped.readAll();
        QFile token(dir.filePath(QStringLiteral("token")));
        QVERIFY(token.open(QIODevice::WriteOnly));
        // The check needs a file to be there; nothing is contacted with this value.
        token.write("0123456789abcdef0123\n");
        token.close();
        // The last pair replaces a glob with a single file, so the example targets are what the
        // check reads.
        for (const auto& [from, to] :
             {std::pair{QStringLiteral("/etc/prometheus/pizarra-alerts.yml"),
                        kRulesDir + QStringLiteral("/pizarra-alerts.yml")},
              std::pair{QStringLiteral("/etc/prometheus/pizarra-token"), token.fileName()},
              std::pair{QStringLiteral("/etc/prometheus/pizarra-targets/*.yml"),
                        kRulesDir + QStringLiteral("/targets.example.yml")}}) {
            // replace() says nothing when it finds nothing, and the copy would then still point
            // into /etc. Asking first names the path that no longer occurs in the shipped file.
            QVERIFY2(text.contains(from.toUtf8()), qPrintable(from));
            text.replace(from.toUtf8(), to.toUtf8());
        }
        QFile copy(dir.filePath(QStringLiteral("prometheus.yml")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        // Still buffered at this point. The file is flushed when it goes out of scope at the end
        // of this block, which comes before the tool starts.
        copy.write(text);
        arguments.last() = copy.fileName();
    }
    QProcess process;
    // The rows name their files without a folder, so they resolve only from here.
    process.setWorkingDirectory(kRulesDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    QVERIFY(process.waitForStarted(30'000));
    if (!process.waitForFinished(120'000))
        process.kill();
    const QString output = QString::fromLocal8Bit(process.readAll());
    qInfo().noquote() << program << arguments.join(u' ') << "\n" << output.trimmed();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output));
    QVERIFY2(output.contains(success), qPrintable(output));
}

void TstPrometheus::realPrometheusScrapes() {
    const QString prometheus = tool("prometheus");
    if (prometheus.isEmpty())
        QSKIP("prometheus is not installed (Debian package prometheus)");
    Device device;
    const quint16 boardPort = freePort();
    RunningBoard board(device, {"--demo", "--size", "640x360", "--status-listen",
                                QStringLiteral("127.0.0.1:%1").arg(boardPort)});
    // Prometheus starts only after this, so its first scrape already holds a real time. Otherwise
    // the first stored value could be 0, and the loop below, which takes whatever comes first,
    // would fail the check on the time.
    QVERIFY2(board.waitFor([&] { return freshSeries(boardPort); }), qPrintable(board.err()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("prometheus.yml"));
    {
        // The inner block closes the file, and so writes it out, before the server reads it.
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The rules are loaded as shipped, from their own folder. The job name comes back as the
        // "job" label checked below.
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
    // A failed QVERIFY returns from the function, and the guard stops the server on that path as
    // well. It is declared after the temporary folder, so the server is gone before its data
    // folder is removed. A polite end comes first, kill() after 30 s, and the last wait collects
    // the process.
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        if (!server.waitForFinished(30'000))
            server.kill();
        server.waitForFinished(10'000);
    });

    // The last-fresh-results series as Prometheus stored it from its scrapes of the board.
    nlohmann::json result;
    const QDeadlineTimer deadline(120'000);
    // Leaves early when the server dies, as further queries could not succeed; the check after the
    // loop then prints its output.
    while (!deadline.hasExpired() && server.state() == QProcess::Running) {
        const Answer a =
            get(webPort, "/api/v1/query?query=pizarra_last_fresh_results_timestamp_seconds");
        if (a.status == 200) {
            const auto doc = nlohmann::json::parse(a.body, nullptr, false);
            // The order protects the lookups: the data is read only from an object that reports
            // success. An empty result means no scrape has been stored yet, and the loop goes on.
            if (doc.is_object() && doc["status"] == "success" && !doc["data"]["result"].empty()) {
                result = doc["data"]["result"];
                break;
            }
        }
        // Both the pause between queries and the moment at which QProcess can notice that the
        // server has ended, since no event loop runs in this loop. New output cuts the pause
        // short.
        server.waitForReadyRead(500);
    }
    QVERIFY2(!result.empty(), qPrintable(QString::fromLocal8Bit(server.readAll())));
    // One board scraped as one target gives one series; a second would mean a label that varies.
    QCOMPARE(result.size(), 1u);
    const auto& series = result[0];
    QCOMPARE(series["metric"]["board"], "animalitos");
    QCOMPARE(series["metric"]["job"], "pizarra");
    QCOMPARE(series["metric"]["instance"],
             QStringLiteral("127.0.0.1:%1").arg(boardPort).toStdString());
    // A time within the run, not a zero.
    const double fresh = std::stod(series["value"][1].get<std::string>());
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // With now at 2000, a value above 1400 and up to 2005 passes. The slack upward is needed
    // because now is cut to whole seconds: a result at 2000.4 would otherwise seem to lie in the
    // future.
    QVERIFY2(fresh > now - 600 && fresh <= now + 5, series.dump().c_str());
    // Prometheus saw the board up, and the stale-results alert silent.
    const Answer up = get(webPort, "/api/v1/query?query=up");
    // A sample ends in its quoted value and a bracket, so this finds a target that is up; one that
    // is down would end in "0"] instead.
    QVERIFY2(up.body.find("\"1\"]") != std::string::npos, up.body.c_str());
}

// No GUI application is needed in this process, as the board and the tools run in their own.
QTEST_GUILESS_MAIN(TstPrometheus)
#include "tst_prometheus.moc"
