// A fleet's side for real, on loopback: a board (against the demo service), Debian's Prometheus
// and Alertmanager with the shipped files (test values put in: short intervals, short "for:",
// a stale threshold just above the refresh period) and a webhook receiver of the test's own.
// Each fault a shop has raises its alert at the webhook; a Prometheus agent carries a board's
// samples to a central Prometheus; the overview console lists the display. Skipped where the
// packages are missing.

#include "costly_check.h"
#include "support_fleet.h"

#include <QSettings>
#include <QtTest>

using namespace e2e;

namespace {

// Both tests write this to a file with a newline after it, while the requests to the board send it
// without one. In the alert test the board itself asks for it; in the agent test only the agent's
// configuration names it.
const QByteArray kToken = "7a6b5c4d3e2f1a0b9c8d7e6f5a4b3c2d";
// Compared as a label value in both tests and searched for as it stands in the console's HTML. A
// character that HTML escapes, such as an ampersand, would pass the label checks and fail that
// search.
const QString kDisplayName = QStringLiteral("Tienda Centro, caja 1");

// The shipped rules with durations for a test: every "for:" in seconds, and a stale threshold
// of 45 s (above the 30 s refresh, so that a working board is never stale between fetches).
const std::vector<std::pair<QByteArray, QByteArray>> kFastRules{{"for: 10m", "for: 3s"},
                                                                {"for: 5m", "for: 3s"},
                                                                {"for: 2m", "for: 3s"},
                                                                {"for: 1m", "for: 2s"},
                                                                {"> 300", "> 45"}};

// A JSON post of Alertmanager cut to what a reader of the note needs.
std::string trimmed(const nlohmann::json& post) {
    // The fallback for value(): a field the post lacks is printed as null instead of ending the
    // test with an exception.
    const nlohmann::json none;
    // Each inner pair starts with a string, so nlohmann builds an object from the list. "alerts"
    // begins as an explicit array because a post with none should print [] and not null.
    nlohmann::json out = {{"receiver", post.value("receiver", none)},
                          {"status", post.value("status", none)},
                          {"groupLabels", post.value("groupLabels", none)},
                          {"alerts", nlohmann::json::array()}};
    // at() throws where the key is absent, so a post handed in here must have its "alerts"; the
    // other fields may be missing.
    for (const auto& a : post.at("alerts"))
        out["alerts"].push_back({{"status", a.value("status", none)},
                                 {"labels", a.value("labels", none)},
                                 {"annotations", a.value("annotations", none)},
                                 {"startsAt", a.value("startsAt", none)}});
    return out.dump(2);
}

// ServiceStopped strikes midway, after the board has had results. The other two are in force from
// the board's start, through its settings (SignedOut) or its service address
// (ServiceNeverAnswers).
enum class Fault { ServiceStopped, SignedOut, ServiceNeverAnswers };

} // namespace

// addColumn<Fault>() and QFETCH need the enum known to Qt's meta-type system. The macro
// specializes a Qt template, so it stands at global scope, outside the unnamed namespace and ahead
// of the first use.
Q_DECLARE_METATYPE(Fault)

class TstFleetAlerts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds this by its _data suffix and runs the test of the same name once for each row
    // it adds.
    void alertReachesWebhook_data();
    void alertReachesWebhook();
    void agentCarriesSamples();
};

// Each row pairs a fault with the alert it must raise and with a neighbouring alert that could be
// confused with it, so a rule that is too broad fails as surely as one that stays silent.
void TstFleetAlerts::alertReachesWebhook_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("alertname");
    QTest::addColumn<QString>("unexpected"); // an alert that must not come meanwhile
    // The board has had fresh results before the stop, so there is a last time that can grow old,
    // and "since start" must stay silent.
    QTest::newRow("service stopped: stale results")
        << Fault::ServiceStopped << "PizarraResultsStale"
        << "PizarraNoResultsSinceStart";
    QTest::newRow("logged out: sign-in form") << Fault::SignedOut << "PizarraSignedOut"
                                              << "PizarraResultsStale";
    // The reverse of the first row: with no first result there is no age to pass the threshold, so
    // only the alert about the start may come.
    QTest::newRow("service never answers: no results since start")
        << Fault::ServiceNeverAnswers << "PizarraNoResultsSinceStart"
        << "PizarraResultsStale";
}

// The chain is built from its far end: Alertmanager's file needs the webhook's port and
// Prometheus's file needs Alertmanager's. The fault is then awaited as a post at the webhook. The
// temporary folder is declared before the processes that use it, so it is destroyed after them,
// also when a QVERIFY returns early.
void TstFleetAlerts::alertReachesWebhook() {
    QFETCH(Fault, fault);
    QFETCH(QString, alertname);
    QFETCH(QString, unexpected);
    const QString prometheus = tool("prometheus");
    const QString alertmanager = tool("prometheus-alertmanager");
    if (prometheus.isEmpty() || alertmanager.isEmpty())
        QSKIP("prometheus and prometheus-alertmanager (Debian packages) are not both installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString tokenFile = dir.filePath(QStringLiteral("token"));
    QVERIFY(writeFile(tokenFile, kToken + '\n'));
    // A token file that others may read keeps the board's endpoint off, and a usual umask would
    // leave it so. Without this line /status would never answer and the first wait below would run
    // out.
    QVERIFY(QFile::setPermissions(tokenFile, QFile::ReadOwner | QFile::WriteOwner));

    // The board, listening with a token as on a shop's LAN.
    ResultsService service;
    const QUrl serviceUrl = service.start();
    QVERIFY2(serviceUrl.isValid(), service.output().constData());
    Device device;
    if (fault != Fault::SignedOut) {
        // The block's end matters: the destructor of QSettings writes the file, which has to be on
        // disk before the board starts and reads it. For SignedOut nothing is written, and the
        // board comes up without a login.
        QSettings settings(device.settingsFile(QStringLiteral("pizarra")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("loggedIn2"), true);
        settings.setValue(QStringLiteral("selectedScreen2"), QStringLiteral("animalitos"));
        settings.setValue(QStringLiteral("idUsuario2"), QStringLiteral("demo-0001"));
    }
    // For ServiceNeverAnswers the board gets a port on which this test starts nothing. The demo
    // service runs all the same, but the board is not told of it.
    const QString boardServiceUrl = fault == Fault::ServiceNeverAnswers
                                        ? QStringLiteral("http://127.0.0.1:%1").arg(freePort())
                                        : serviceUrl.toString();
    // This one number goes to the board, into the targets file and into the expected "instance"
    // label and screenshot address, so all of them must use the variable.
    const quint16 boardPort = freePort();
    RunningBoard board(device, {"--service-url", boardServiceUrl, "--size", "640x360",
                                "--display-name", kDisplayName, "--status-listen",
                                QStringLiteral("127.0.0.1:%1").arg(boardPort),
                                "--status-token-file", tokenFile});
    // A 200 shows that the endpoint is up and takes the token, not that results have come. Nothing
    // more can be awaited here, since two of the three faults keep results from coming at all.
    QVERIFY2(board.waitFor(
                 [&] { return get(boardPort, "/status", kToken.toStdString()).status == 200; }),
             qPrintable(board.err()));
    // Only this fault needs a first result. Stopping the service before one had come would leave
    // the board with no results since start, which is the alert this row forbids.
    if (fault == Fault::ServiceStopped) {
        QVERIFY2(board.waitFor([&] {
            const Answer a = get(boardPort, "/status", kToken.toStdString());
            // With exceptions off, an empty or cut body parses to a discarded value, is_object()
            // is false and the wait asks again. contains() comes before the lookup because [] on a
            // const json must not be given a missing key.
            const auto doc = nlohmann::json::parse(a.body, nullptr, false);
            return doc.is_object() && doc["boards"].contains("animalitos") &&
                   doc["boards"]["animalitos"]["lastFreshResults"].is_string();
        }),
                 qPrintable(board.err()));
    }

    // The webhook, Alertmanager and Prometheus, each from the shipped file.
    WebhookReceiver webhook;
    // The receiver has to hold its port by now, as the port is written into Alertmanager's file
    // next.
    QVERIFY(webhook.port() > 0);
    // Shared by the three withReplacements() calls below and printed when one of them returns
    // nothing. That stops the test when the shipped text no longer matches, where an unreplaced
    // duration or path would otherwise show only as a long wait.
    QString missing;
    const quint16 alertmanagerPort = freePort();
    // Alertmanager holds a new group back for its group_wait, so both values in the file, 30 s and
    // 10 s, come down to 1 s.
    const QByteArray amConfig = withReplacements(
        readFile(kPrometheusDir + QStringLiteral("/alertmanager.yml")),
        {{"http://127.0.0.1:5001/pizarra-alerts",
          QStringLiteral("http://127.0.0.1:%1/alerts").arg(webhook.port()).toUtf8()},
         {"group_wait: 30s", "group_wait: 1s"},
         {"group_interval: 5m", "group_interval: 1s"},
         {"group_wait: 10s", "group_wait: 1s"}},
        &missing);
    QVERIFY2(!amConfig.isEmpty(), qPrintable(missing));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("alertmanager.yml")), amConfig));
    // The empty cluster address turns off Alertmanager's clustering, which would otherwise open a
    // port of its own beside the web one.
    FleetProcess am(alertmanager,
                    {QStringLiteral("--config.file=%1").arg(dir.filePath("alertmanager.yml")),
                     QStringLiteral("--storage.path=%1").arg(dir.filePath("am-data")),
                     QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(alertmanagerPort),
                     QStringLiteral("--cluster.listen-address=")});
    QVERIFY2(am.running(), qPrintable(am.output()));

    const QByteArray rules = withReplacements(
        readFile(kPrometheusDir + QStringLiteral("/pizarra-alerts.yml")), kFastRules, &missing);
    QVERIFY2(!rules.isEmpty(), qPrintable(missing));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("rules.yml")), rules));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("targets")));
    // "shop" and "display" are given by this file and not by the board; the checks on the alert's
    // labels below expect these same values.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("targets/shop.yml")),
                      QStringLiteral("- targets: ['127.0.0.1:%1']\n"
                                     "  labels:\n"
                                     "    shop: prueba\n"
                                     "    display: caja-1\n")
                          .arg(boardPort)
                          .toUtf8()));
    // Scrapes and rule evaluations must come more often than the shortened "for:" times of 2 s and
    // 3 s, hence 1 s for both. The paths under /etc/prometheus move to the temporary folder, so
    // the test needs no rights there.
    const QByteArray promConfig = withReplacements(
        readFile(kPrometheusDir + QStringLiteral("/prometheus.yml")),
        {{"scrape_interval: 30s", "scrape_interval: 1s"},
         {"evaluation_interval: 30s", "evaluation_interval: 1s"},
         {"/etc/prometheus/pizarra-alerts.yml", dir.filePath("rules.yml").toUtf8()},
         {"127.0.0.1:9093", QStringLiteral("127.0.0.1:%1").arg(alertmanagerPort).toUtf8()},
         {"/etc/prometheus/pizarra-token", tokenFile.toUtf8()},
         {"/etc/prometheus/pizarra-targets/*.yml", dir.filePath("targets/*.yml").toUtf8()}},
        &missing);
    QVERIFY2(!promConfig.isEmpty(), qPrintable(missing));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("prometheus.yml")), promConfig));
    const quint16 promPort = freePort();
    // The templates folder is what makes Prometheus serve the shipped page under /consoles/,
    // fetched at the end of this test.
    FleetProcess prom(prometheus,
                      {QStringLiteral("--config.file=%1").arg(dir.filePath("prometheus.yml")),
                       QStringLiteral("--storage.tsdb.path=%1").arg(dir.filePath("prom-data")),
                       QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(promPort),
                       QStringLiteral("--web.console.templates=%1/consoles").arg(kPrometheusDir)});
    QVERIFY2(prom.running(), qPrintable(prom.output()));

    // Scraped, with its token, under the labels its target gave it.
    (void)QTest::qWaitFor(
        testsupport::checkedEvery(500,
                                  [&] {
                                      return !queryResult(promPort, "pizarra_display_info{shop="
                                                                    "\"prueba\"}")
                                                  .empty();
                                  }),
        120'000);
    // The wait above keeps no result, so the query is made once more. If the wait ran out, this is
    // most likely empty too, and the failure shows what Prometheus printed.
    const auto info = queryResult(promPort, "pizarra_display_info{shop=\"prueba\"}");
    QVERIFY2(!info.empty(), qPrintable(prom.output()));
    QCOMPARE(info[0]["metric"]["name"], kDisplayName.toStdString());

    // Stopped only after a scrape has been seen, so the whole chain is known to work before the
    // fault. With the last result at 0 s, the threshold is passed at 45 s, "for:" adds up to 3 s,
    // and evaluation and group_wait about a second each: a post near 50 s, well inside the 240 s
    // allowed.
    if (fault == Fault::ServiceStopped)
        service.stop();

    // The alert arrives at the webhook (the stale one after the scaled threshold).
    std::optional<nlohmann::json> post;
    (void)QTest::qWaitFor(testsupport::checkedEvery(500,
                                                    [&] {
                                                        post =
                                                            webhook.alert(alertname.toStdString());
                                                        // A process that has died can no longer bring the
                                                        // alert, so the wait ends at once and the check
                                                        // below fails with the output of all three.
                                                        return post || !prom.running() ||
                                                               !am.running() || !board.running();
                                                    }),
                          240'000);
    QVERIFY2(post, qPrintable(prom.output() + am.output() + board.err()));
    qInfo().noquote() << alertname << "at the webhook:\n" << QString::fromStdString(trimmed(*post));
    // Not const on purpose: [] on a mutable json adds null for a missing label, which then simply
    // compares unequal. One post can carry several alerts of a group, so the right one is looked
    // up by name.
    nlohmann::json& alerts = (*post)["alerts"];
    const auto alert = std::find_if(alerts.begin(), alerts.end(), [&](nlohmann::json& a) {
        return a["labels"]["alertname"] == alertname.toStdString();
    });
    QVERIFY(alert != alerts.end());
    QCOMPARE((*alert)["labels"]["name"], kDisplayName.toStdString());
    QCOMPARE((*alert)["labels"]["shop"], "prueba");
    QCOMPARE((*alert)["labels"]["display"], "caja-1");
    QCOMPARE((*alert)["labels"]["instance"],
             QStringLiteral("127.0.0.1:%1").arg(boardPort).toStdString());
    // Being signed out concerns the display as a whole, so "board" is checked just for the two
    // alerts about results.
    if (fault != Fault::SignedOut)
        QCOMPARE((*alert)["labels"]["board"], "animalitos");
    // Ages in words, never a count of seconds since 1970.
    const std::string description = (*alert)["annotations"]["description"];
    // A timestamp taken for an age gives itself away by its size: 1700000000 s is written "19675d
    // 22h" and so on, while an age within this run has no days.
    static const QRegularExpression days(QStringLiteral("\\b\\d+d \\d+h"));
    QVERIFY2(!days.match(QString::fromStdString(description)).hasMatch(), description.c_str());
    // Asked after the expected alert has come, so it covers every post received up to this point.
    QVERIFY2(!webhook.alert(unexpected.toStdString()), qPrintable(unexpected));

    // The overview console lists the display, as the alert saw it.
    const Answer console = get(promPort, "/consoles/pizarra.html");
    QCOMPARE(console.status, 200);
    QVERIFY2(console.body.find(kDisplayName.toStdString()) != std::string::npos,
             console.body.c_str());
    // The page must point at the board's own address for the picture, which ties the entry to this
    // target and not just to its name.
    QVERIFY(console.body.find(
                QStringLiteral("127.0.0.1:%1/screenshot.png").arg(boardPort).toStdString()) !=
            std::string::npos);
    if (fault == Fault::SignedOut)
        QVERIFY2(console.body.find("the sign-in form") != std::string::npos, console.body.c_str());
}

// The central server has no scrape configuration, and the agent is the one process told to write
// to it. A board sample found there has therefore passed through the agent.
void TstFleetAlerts::agentCarriesSamples() {
    const QString prometheus = tool("prometheus");
    if (prometheus.isEmpty())
        QSKIP("prometheus is not installed (Debian package prometheus)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    Device device;
    const quint16 boardPort = freePort();
    // Listening on loopback needs no token, so this board is asked without one, unlike the board
    // in the alert test.
    RunningBoard board(device, {"--demo", "--size", "640x360", "--display-name", kDisplayName,
                                "--status-listen", QStringLiteral("127.0.0.1:%1").arg(boardPort)});
    QVERIFY2(board.waitFor([&] { return get(boardPort, "/status").status == 200; }),
             qPrintable(board.err()));

    // The central server, receiving samples.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("central.yml")), "global: {}\n"));
    const quint16 centralPort = freePort();
    // The receiver flag opens /api/v1/write, which Prometheus keeps closed by default; without it
    // the agent's samples would be refused.
    FleetProcess central(
        prometheus, {QStringLiteral("--config.file=%1").arg(dir.filePath("central.yml")),
                     QStringLiteral("--storage.tsdb.path=%1").arg(dir.filePath("central-data")),
                     QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(centralPort),
                     QStringLiteral("--web.enable-remote-write-receiver")});
    QVERIFY2(central.running(), qPrintable(central.output()));

    // The shop's agent, from the shipped file.
    const QString centralToken = dir.filePath(QStringLiteral("central-token"));
    // The central server here asks for no token. The file exists because the agent's configuration
    // names one.
    QVERIFY(writeFile(centralToken, kToken + '\n'));
    QString missing;
    // No replacement touches the shop and display labels, so "centro" and "caja-1" in the queries
    // below are the shipped file's own values and must change along with it.
    const QByteArray agentConfig = withReplacements(
        readFile(kPrometheusDir + QStringLiteral("/prometheus-agent.yml")),
        {{"scrape_interval: 30s", "scrape_interval: 1s"},
         {"127.0.0.1:9464", QStringLiteral("127.0.0.1:%1").arg(boardPort).toUtf8()},
         {"https://prometheus.example.net/api/v1/write",
          QStringLiteral("http://127.0.0.1:%1/api/v1/write").arg(centralPort).toUtf8()},
         {"/etc/prometheus/central-token", centralToken.toUtf8()}},
        &missing);
    QVERIFY2(!agentConfig.isEmpty(), qPrintable(missing));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("agent.yml")), agentConfig));
    // In agent mode Prometheus scrapes and forwards but answers no queries, so the results are
    // read at the central server. The mode also has its own storage flag in place of the tsdb one.
    FleetProcess agent(prometheus,
                       {"--enable-feature=agent",
                        QStringLiteral("--config.file=%1").arg(dir.filePath("agent.yml")),
                        QStringLiteral("--storage.agent.path=%1").arg(dir.filePath("agent-data")),
                        QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(freePort())});
    QVERIFY2(agent.running(), qPrintable(agent.output()));

    // The board's samples, queried at the central server under the shop's labels.
    const std::string query =
        "pizarra_fetches_total{shop=\"centro\",display=\"caja-1\",board=\"animalitos\","
        "outcome=\"fresh\"} > 0";
    nlohmann::json fresh;
    (void)QTest::qWaitFor(testsupport::checkedEvery(500,
                                                    [&] {
                                                        // The "> 0" in the query drops a counter that still
                                                        // stands at zero, so a non-empty answer means at
                                                        // least one fresh fetch was counted and carried
                                                        // over.
                                                        fresh = queryResult(centralPort, query);
                                                        return !fresh.empty() || !agent.running() ||
                                                               !central.running();
                                                    }),
                          180'000);
    QVERIFY2(!fresh.empty(), qPrintable(agent.output() + central.output()));
    // The address is still the board's, as the agent scraped it, and not the agent's own.
    QCOMPARE(fresh[0]["metric"]["instance"],
             QStringLiteral("127.0.0.1:%1").arg(boardPort).toStdString());
    // No second wait here: the board gives these series in the same /metrics text as the counter
    // already found.
    const auto info = queryResult(centralPort, "pizarra_display_info{shop=\"centro\"}");
    QVERIFY(!info.empty());
    QCOMPARE(info[0]["metric"]["name"], kDisplayName.toStdString());
    const auto signedIn = queryResult(centralPort, "pizarra_signed_in{display=\"caja-1\"}");
    QVERIFY(!signedIn.empty());
    // Prometheus returns a sample as a pair of time and text, for instance [1700000000, "1"], so
    // the value is compared as a string.
    QCOMPARE(signedIn[0]["value"][1], "1");
    qInfo().noquote() << "central Prometheus, from the agent:"
                      << QString::fromStdString(fresh.dump());
}

// A main without a GUI application: the boards run as processes of their own, and this one needs
// no display.
QTEST_GUILESS_MAIN(TstFleetAlerts)
#include "tst_fleet_alerts.moc"
