/*
 * Checks the two reports a display gives of itself, a metrics text and a JSON document, plus the
 * comparison of secret tokens. Both reports are built from a StatusSnapshot, a plain value filled
 * with a few figures and the Freshness of the boards that have fetched; metrics are mostly
 * compared as whole lines, and the JSON is parsed and read by key. The two treat a board without
 * fetches differently: the metrics give it zero counters, the JSON leaves it out.
 */
#include "constant_time.h"
#include "status_report.h"

#include <nlohmann/json.hpp>

#include <QtTest>

using namespace pizarra;

namespace {

// A display showing the Animalitos board: two fresh fetches, then a 503.
StatusSnapshot sample() {
    StatusSnapshot s;
    s.version = QStringLiteral("1.4.0");
    s.displayName = QStringLiteral("Tienda Centro");
    s.screen = QStringLiteral("animalitos");
    s.signedIn = true;
    Freshness f;
    // Each report holds outcome, status, time in ms and duration in seconds. The durations 0.2,
    // 0.07 and 3 decide the histogram rows, and the two Fresh times decide which one counts as
    // newest.
    f.record({FetchOutcome::Fresh, 200, 1'700'000'000'000, 0.2});
    f.record({FetchOutcome::Fresh, 200, 1'700'000'030'500, 0.07});
    f.record({FetchOutcome::Status, 503, 1'700'000'060'000, 3});
    // Index 0 is animalitos and 1 is loteria. Leaving 1 unset is what the checks of a board
    // without fetches rely on.
    s.boards[0] = f;
    s.framesDrawn = 1234;
    // Exactly 60,000 ms after the second fresh fetch, which gives the JSON its ageSeconds of 60.
    s.nowMs = 1'700'000'090'500;
    s.process = ProcessFigures{50'000'000, 900'000'000, 12.5, 1'699'999'000.25, 31, 1024};
    return s;
}

} // namespace

class TstStatusReport : public QObject {
    Q_OBJECT
private slots:
    void metricLines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("build info") << QByteArray("pizarra_build_info{version=\"1.4.0\"} 1");
        QTest::newRow("screen shown")
            << QByteArray("pizarra_screen_shown{screen=\"animalitos\"} 1");
        QTest::newRow("other screens")
            << QByteArray("pizarra_screen_shown{screen=\"inicio_sesion\"} 0");
        QTest::newRow("signed in") << QByteArray("pizarra_signed_in 1");
        // Milliseconds become seconds with the fraction kept: 1,700,000,030,500 gives
        // 1700000030.5, while the whole number in the next row has no decimal point.
        QTest::newRow("last fresh, newest of the two")
            << QByteArray("pizarra_last_fresh_results_timestamp_seconds{board=\"animalitos\"} "
                          "1700000030.5");
        QTest::newRow("last failure")
            << QByteArray("pizarra_last_failed_fetch_timestamp_seconds{board=\"animalitos\"} "
                          "1700000060");
        QTest::newRow("consecutive failures")
            << QByteArray("pizarra_consecutive_failed_fetches{board=\"animalitos\"} 1");
        QTest::newRow("fresh fetches")
            << QByteArray("pizarra_fetches_total{board=\"animalitos\",outcome=\"fresh\"} 2");
        QTest::newRow("status fetches")
            << QByteArray("pizarra_fetches_total{board=\"animalitos\",outcome=\"status\"} 1");
        QTest::newRow("an outcome that never happened is a zero")
            << QByteArray("pizarra_fetches_total{board=\"animalitos\",outcome=\"tls\"} 0");
        // Buckets are cumulative: of 0.07, 0.2 and 3 only the first is at or below 0.1. From
        // le="5" up the count is 3, the same as +Inf and _count.
        QTest::newRow("histogram bucket") << QByteArray(
            "pizarra_fetch_duration_seconds_bucket{board=\"animalitos\",le=\"0.1\"} 1");
        QTest::newRow("histogram bucket above the slow one")
            << QByteArray("pizarra_fetch_duration_seconds_bucket{board=\"animalitos\",le=\"5\"} 3");
        QTest::newRow("histogram total")
            << QByteArray("pizarra_fetch_duration_seconds_bucket{board=\"animalitos\",le=\"+Inf\"} "
                          "3");
        QTest::newRow("histogram count")
            << QByteArray("pizarra_fetch_duration_seconds_count{board=\"animalitos\"} 3");
        QTest::newRow("frames") << QByteArray("pizarra_frames_drawn_total 1234");
        QTest::newRow("resident memory") << QByteArray("process_resident_memory_bytes 50000000");
        QTest::newRow("cpu") << QByteArray("process_cpu_seconds_total 12.5");
        QTest::newRow("start time") << QByteArray("process_start_time_seconds 1699999000.25");
        QTest::newRow("open fds") << QByteArray("process_open_fds 31");
        QTest::newRow("display info")
            << QByteArray("pizarra_display_info{name=\"Tienda Centro\"} 1");
        QTest::newRow("board shown") << QByteArray("pizarra_board_shown{board=\"animalitos\"} 1");
        QTest::newRow("board not shown") << QByteArray("pizarra_board_shown{board=\"loteria\"} 0");
        // The reason travels as a label and the value is a constant 1, since a metric's value
        // can't be text.
        QTest::newRow("last failure reason") << QByteArray(
            "pizarra_last_fetch_failure_info{board=\"animalitos\",reason=\"status 503\"} 1");
        QTest::newRow("bucket at the fetch deadline") << QByteArray(
            "pizarra_fetch_duration_seconds_bucket{board=\"animalitos\",le=\"25\"} 3");
        QTest::newRow("bucket between slow and the deadline") << QByteArray(
            "pizarra_fetch_duration_seconds_bucket{board=\"animalitos\",le=\"15\"} 3");
        QTest::newRow("typed counter") << QByteArray("# TYPE pizarra_fetches_total counter");
        QTest::newRow("typed histogram")
            << QByteArray("# TYPE pizarra_fetch_duration_seconds histogram");
    }
    void metricLines() {
        QFETCH(QByteArray, line);
        // Splitting first makes the match cover a whole line, so an expected 3 isn't satisfied by
        // 30, and a change in label order or number format fails the row.
        const QList<QByteArray> lines = metricsText(sample()).split('\n');
        QVERIFY2(lines.contains(line), line.constData());
    }

    // A board that never fetched has its counters at 0 from the start (so that increase()
    // sees a new process's first failures) but no timestamps, reason or failure count.
    void aBoardThatNeverFetchedHasZeroCounters() {
        const QByteArray text = metricsText(sample());
        const QList<QByteArray> lines = text.split('\n');
        for (int o = 0; o < kFetchOutcomeCount; ++o) {
            const QByteArray line =
                QByteArray("pizarra_fetches_total{board=\"loteria\",outcome=\"") +
                fetchOutcomeName(static_cast<FetchOutcome>(o)) + "\"} 0";
            QVERIFY2(lines.contains(line), line.constData());
        }
        QVERIFY(lines.contains("pizarra_fetch_duration_seconds_count{board=\"loteria\"} 0"));
        QVERIFY(lines.contains(
            "pizarra_fetch_duration_seconds_bucket{board=\"loteria\",le=\"+Inf\"} 0"));
        // These have to be absent, so the search is for the start of a sample anywhere in the
        // text. The last one has no closing brace because a reason label would follow the board.
        for (const char* family :
             {"pizarra_last_fresh_results_timestamp_seconds{board=\"loteria\"}",
              "pizarra_last_failed_fetch_timestamp_seconds{board=\"loteria\"}",
              "pizarra_consecutive_failed_fetches{board=\"loteria\"}",
              "pizarra_last_fetch_failure_info{board=\"loteria\""})
            QVERIFY2(!text.contains(family), family);
        // The text exposition format wants a line feed after the last line as well.
        QVERIFY(text.endsWith('\n'));
    }

    // The boards a screen shows or is about to show: both in the both-boards view.
    void boardsShown_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("animalitos");
        QTest::addColumn<bool>("loteria");
        QTest::newRow("animalitos") << "animalitos" << true << false;
        QTest::newRow("loteria") << "loteria" << false << true;
        QTest::newRow("both boards") << "ambos" << true << true;
        QTest::newRow("sign-in form") << "inicio_sesion" << false << false;
        QTest::newRow("starting") << "" << false << false;
    }
    void boardsShown() {
        QFETCH(QString, screen);
        QFETCH(bool, animalitos);
        QFETCH(bool, loteria);
        QCOMPARE(screenShowsBoard(screen, 0), animalitos);
        QCOMPARE(screenShowsBoard(screen, 1), loteria);
        // 2 is past the two boards and has to give false for each screen, "ambos" included.
        QVERIFY(!screenShowsBoard(screen, 2));
        // No board has a Freshness here, so the board_shown lines follow from the screen alone and
        // are present whether their value is 0 or 1.
        StatusSnapshot s;
        s.screen = screen;
        const QList<QByteArray> lines = metricsText(s).split('\n');
        QVERIFY(lines.contains(QByteArray("pizarra_board_shown{board=\"animalitos\"} ") +
                               (animalitos ? "1" : "0")));
        QVERIFY(lines.contains(QByteArray("pizarra_board_shown{board=\"loteria\"} ") +
                               (loteria ? "1" : "0")));
    }

    void labelValuesAreEscaped() {
        StatusSnapshot s;
        // The value holds a quote, a backslash and a line feed. Unescaped, the line feed would cut
        // the sample in two and the quote would end the label early.
        s.version = QStringLiteral("1\"2\\3\n");
        QVERIFY(metricsText(s).split('\n').contains(
            QByteArray("pizarra_build_info{version=\"1\\\"2\\\\3\\n\"} 1")));
    }

    void statusDocument() {
        const auto doc = nlohmann::json::parse(statusJson(sample()).toStdString());
        QCOMPARE(doc["screen"], "animalitos");
        QCOMPARE(doc["displayName"], "Tienda Centro");
        QCOMPARE(doc["signedIn"], true);
        // The half second of 1,700,000,090,500 ms is dropped, not rounded up: 22:14:50, not
        // 22:14:51.
        QCOMPARE(doc["now"], "2023-11-14T22:14:50Z");
        // doc is const, and operator[] on a const object requires the key to exist, so absent
        // members are tested with contains() instead.
        const auto& board = doc["boards"]["animalitos"];
        QCOMPARE(board["lastFreshResults"], "2023-11-14T22:13:50Z");
        QCOMPARE(board["ageSeconds"], 60);
        QCOMPARE(board["lastFailure"], "2023-11-14T22:14:20Z");
        QCOMPARE(board["lastFailureReason"], "status 503");
        QCOMPARE(board["consecutiveFailures"], 1);
        QCOMPARE(board["fetches"]["fresh"], 2);
        QCOMPARE(board["fetches"]["status"], 1);
        QVERIFY(!doc["boards"].contains("loteria"));
        QCOMPARE(doc["framesDrawn"], 1234);
        QCOMPARE(doc["process"]["residentBytes"], 50'000'000);
    }

    void beforeAnyFreshResults() {
        StatusSnapshot s;
        Freshness f;
        f.record({FetchOutcome::Deadline, 0, 5000, 8});
        s.boards[1] = f;
        s.nowMs = 6000;
        const auto doc = nlohmann::json::parse(statusJson(s).toStdString());
        QVERIFY(doc["screen"].is_null());
        QVERIFY(doc["boards"]["loteria"]["lastFreshResults"].is_null());
        QVERIFY(doc["boards"]["loteria"]["ageSeconds"].is_null());
        QCOMPARE(doc["boards"]["loteria"]["lastFailureReason"], "deadline");
        QVERIFY(!doc.contains("process"));
        // A board that has fetched without success gets a 0 here, whereas the JSON says null and a
        // board without fetches gets no such line at all.
        QVERIFY(metricsText(s).split('\n').contains(
            "pizarra_last_fresh_results_timestamp_seconds{board=\"loteria\"} 0"));
    }

    void tokens_data() {
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << QByteArray("s3cr3t-token") << QByteArray("s3cr3t-token") << true;
        QTest::newRow("last byte differs")
            << QByteArray("s3cr3t-token") << QByteArray("s3cr3t-tokeN") << false;
        QTest::newRow("first byte differs")
            << QByteArray("s3cr3t-token") << QByteArray("S3cr3t-token") << false;
        QTest::newRow("prefix") << QByteArray("s3cr3t-token") << QByteArray("s3cr3t") << false;
        // The given value is the secret twice over, so a comparison that wrapped around the
        // secret's length without checking sizes would accept it.
        QTest::newRow("longer") << QByteArray("s3cr3t") << QByteArray("s3cr3ts3cr3t") << false;
        QTest::newRow("nothing given") << QByteArray("s3cr3t") << QByteArray() << false;
        // Plain equality would answer true for two empty values; an empty secret has to be refused
        // instead, so a secret that was never set matches nothing.
        QTest::newRow("empty secret never matches") << QByteArray() << QByteArray() << false;
    }
    void tokens() {
        QFETCH(QByteArray, secret);
        QFETCH(QByteArray, given);
        QFETCH(bool, equal);
        QCOMPARE(constantTimeEquals(secret, given), equal);
    }
};

QTEST_APPLESS_MAIN(TstStatusReport)
#include "tst_status_report.moc"
