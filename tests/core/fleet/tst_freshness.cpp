/*
 * Checks the bookkeeping of a board's fetches and the text that marks its results as old. Reports
 * are recorded in order into one Freshness, then its times, reason and counters are compared;
 * durations go into a histogram whose buckets are read cumulatively; the stale mark is computed
 * from a last-fresh time, a current time and a limit. Times are passed in as values, so no row
 * depends on the machine's clock.
 */
#include "freshness.h"

#include <QtTest>

using namespace pizarra;

namespace {

// Time comes before status here, the reverse of FetchReport's own order, which lets rows without a
// status leave it out.
FetchReport report(FetchOutcome outcome, qint64 atMs, int status = 0, double seconds = 0.1) {
    return {outcome, status, atMs, seconds};
}

// What a board's freshness should say after a run of fetches.
struct Expected {
    std::optional<qint64> lastFreshMs;
    std::optional<qint64> lastFailureMs;
    QString reason;
    // Failures since the last fresh answer, not in total: a fresh one resets this to 0 while the
    // failure time and reason above remain.
    int consecutiveFailures;
};

} // namespace

// The types must be complete at this point and declared before the tables use them;
// QList<FetchReport> becomes a column type through its element's declaration.
Q_DECLARE_METATYPE(FetchReport)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TstFreshness : public QObject {
    Q_OBJECT
private slots:
    void runs_data() {
        QTest::addColumn<QList<FetchReport>>("reports");
        QTest::addColumn<Expected>("expected");
        using O = FetchOutcome;
        QTest::newRow("nothing yet") << QList<FetchReport>{} << Expected{{}, {}, {}, 0};
        QTest::newRow("one fresh answer")
            << QList<FetchReport>{report(O::Fresh, 1000, 200)} << Expected{1000, {}, {}, 0};
        QTest::newRow("a status after fresh results keeps them and counts a failure")
            << QList<FetchReport>{report(O::Fresh, 1000, 200), report(O::Status, 2000, 503)}
            << Expected{1000, 2000, "status 503", 1};
        QTest::newRow("failures of every kind add up; the last one names the reason")
            << QList<FetchReport>{report(O::Deadline, 1),
                                  report(O::ConnectionRefused, 2),
                                  report(O::Tls, 3),
                                  report(O::Undecodable, 4),
                                  report(O::Unreadable, 5, 200),
                                  report(O::Network, 6)}
            << Expected{{}, 6, "network", 6};
        // The status 200 given here leaves no trace in the reason; a number appears there for the
        // Status outcome, as in "status 503".
        QTest::newRow("unreadable document") << QList<FetchReport>{report(O::Unreadable, 7, 200)}
                                             << Expected{{}, 7, "unreadable", 1};
        QTest::newRow("refused connection") << QList<FetchReport>{report(O::ConnectionRefused, 8)}
                                            << Expected{{}, 8, "connection_refused", 1};
        QTest::newRow("a fresh answer ends the run of failures, the failure stays known")
            << QList<FetchReport>{report(O::Tls, 10), report(O::Tls, 20), report(O::Fresh, 30, 200)}
            << Expected{30, 20, "tls", 0};
        // Arrival order and time order differ: 4000 is recorded after 5000, and the later time has
        // to win.
        QTest::newRow("an older fresh answer arriving late never moves the time back")
            << QList<FetchReport>{report(O::Fresh, 5000, 200), report(O::Fresh, 4000, 200)}
            << Expected{5000, {}, {}, 0};
    }
    void runs() {
        QFETCH(QList<FetchReport>, reports);
        QFETCH(Expected, expected);
        Freshness f;
        for (const FetchReport& r : reports)
            f.record(r);
        QCOMPARE(f.lastFreshMs(), expected.lastFreshMs);
        QCOMPARE(f.lastFailureMs(), expected.lastFailureMs);
        QCOMPARE(f.lastFailureReason(), expected.reason);
        QCOMPARE(f.consecutiveFailures(), expected.consecutiveFailures);
        QCOMPARE(f.fetches(), static_cast<quint64>(reports.size()));
        // Walks every outcome by number, so outcomes that didn't occur in the row are checked to
        // be 0 as well. The cast relies on the enumerators running from 0 to kFetchOutcomeCount -
        // 1 without gaps.
        for (int o = 0; o < kFetchOutcomeCount; ++o) {
            const auto outcome = static_cast<FetchOutcome>(o);
            const auto expectedCount =
                std::count_if(reports.begin(), reports.end(),
                              [&](const FetchReport& r) { return r.outcome == outcome; });
            QCOMPARE(f.count(outcome), static_cast<quint64>(expectedCount));
        }
    }

    void histogram_data() {
        QTest::addColumn<QList<double>>("durations");
        QTest::addColumn<QList<quint64>>("cumulative"); // one per bound
        // Bounds: 0.05 0.1 0.25 0.5 1 2.5 5 10 15 20 25 30
        QTest::newRow("empty") << QList<double>{}
                               << QList<quint64>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Entry i counts the durations at or below bound i. 0.05 fills the first entry, 0.1 raises
        // the second to 2, and 1 raises the fifth to 3, after which the count stays.
        QTest::newRow("a bound is inside its own bucket")
            << QList<double>{0.05, 0.1, 1} << QList<quint64>{1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
        // 45 exceeds the last bound of 30, so the row ends at 1 while count() is 2.
        QTest::newRow("beyond the last bound counts only in the total")
            << QList<double>{45, 0.3} << QList<quint64>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("a negative duration is an instant")
            << QList<double>{-2} << QList<quint64>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        // A fetch cut at the 25 s deadline is told from a slow one that made it.
        QTest::newRow("slow, at the deadline, past it")
            << QList<double>{12, 19.5, 25, 25.2}
            << QList<quint64>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    }
    void histogram() {
        QFETCH(QList<double>, durations);
        QFETCH(QList<quint64>, cumulative);
        DurationHistogram h;
        double sum = 0;
        for (const double d : durations) {
            h.add(d);
            // Mirrors the clamp expected of add(): -2 adds 0 to the sum yet still counts as one
            // duration.
            sum += std::max(d, 0.0);
        }
        QCOMPARE(h.count(), static_cast<quint64>(durations.size()));
        QCOMPARE(h.sum(), sum);
        // Reads one expected entry per bound, so a new bound needs a further number in every row
        // above.
        for (std::size_t i = 0; i < DurationHistogram::kBounds.size(); ++i)
            QCOMPARE(h.cumulative(i), cumulative[static_cast<qsizetype>(i)]);
    }

    void staleMark_data() {
        QTest::addColumn<std::optional<QDateTime>>("lastFresh");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("afterMs");
        QTest::addColumn<QString>("text");
        // The seconds matter: 09:31:40 is shown as 09:31, cut rather than rounded.
        const QDateTime fresh(QDate(2026, 3, 9), QTime(9, 31, 40), Qt::UTC);
        constexpr qint64 kFive = 5 * 60'000; // five minutes
        QTest::newRow("off") << std::optional(fresh) << fresh.addDays(1) << qint64(0) << QString();
        QTest::newRow("never fresh: nothing to date")
            << std::optional<QDateTime>() << fresh << kFive << QString();
        // One millisecond short, 299,999 of 300,000, gives nothing; the next row, at exactly
        // 300,000, gives the mark.
        QTest::newRow("younger than the limit")
            << std::optional(fresh) << fresh.addMSecs(kFive - 1) << kFive << QString();
        QTest::newRow("at the limit") << std::optional(fresh) << fresh.addSecs(5 * 60) << kFive
                                      << QStringLiteral("Actualizado 09:31");
        QTest::newRow("hours later, still the time of the results")
            << std::optional(fresh) << fresh.addSecs(5 * 3600) << kFive
            << QStringLiteral("Actualizado 09:31");
        QTest::newRow("afternoon, 24-hour clock")
            << std::optional(fresh.addSecs(6 * 3600)) << fresh.addSecs(8 * 3600)
            << qint64(3'600'000) << QStringLiteral("Actualizado 15:31");
        // The age is negative here, -3,600,000 ms, and must not be taken for a large one.
        QTest::newRow("a clock set back shows nothing")
            << std::optional(fresh) << fresh.addSecs(-3600) << kFive << QString();
    }
    void staleMark() {
        QFETCH(std::optional<QDateTime>, lastFresh);
        QFETCH(QDateTime, now);
        QFETCH(qint64, afterMs);
        QFETCH(QString, text);
        QCOMPARE(staleMarkText(lastFresh, now, afterMs), text);
    }
};

QTEST_APPLESS_MAIN(TstFreshness)
#include "tst_freshness.moc"
