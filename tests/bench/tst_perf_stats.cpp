// The arithmetic of the performance harness: the figures it prints are only as good as this.
#include "perf_stats.h"

#include <QTest>

#include <cmath>

using perf::Memory;

namespace {

// Nanoseconds in a millisecond. The rows are written in milliseconds and the time stamps handed to
// perf are whole nanoseconds.
constexpr std::int64_t kMs = 1'000'000;

// Takes doubles so that a row can hold half milliseconds: 116.5 becomes 116'500'000. The cast cuts
// off any fraction of a nanosecond.
std::vector<std::int64_t> atMs(std::initializer_list<double> ms) {
    std::vector<std::int64_t> out;
    for (const double m : ms)
        out.push_back(std::int64_t(m * double(kMs)));
    return out;
}

} // namespace

using Threads = std::map<int, std::int64_t>;

// Qt Test keeps column values by meta type, so the container types are declared here. The map goes
// by an alias because the comma in its type would split the macro's argument.
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<std::int64_t>)
Q_DECLARE_METATYPE(Threads)

class PerfStatsTest : public QObject {
    Q_OBJECT
private slots:
    void orderStatistics_data() {
        QTest::addColumn<std::vector<double>>("values");
        QTest::addColumn<double>("median");
        QTest::addColumn<double>("p99");
        QTest::newRow("one") << std::vector<double>{7} << 7.0 << 7.0;
        QTest::newRow("odd, unsorted") << std::vector<double>{5, 1, 3} << 3.0 << 5.0;
        QTest::newRow("even: mean of the middle two")
            << std::vector<double>{4, 1, 3, 2} << 2.5 << 4.0;
        std::vector<double> hundred;
        // Filled from 100 down to 1, so a function that relied on sorted input would fail.
        for (int i = 100; i >= 1; --i)
            hundred.push_back(i);
        QTest::newRow("1..100: p99 is the 99th") << hundred << 50.5 << 99.0;
        hundred.push_back(1000);
        // With 101 values the median is the 51st, which is 51. The 99th percentile is a value from
        // the list, not a mean: 0.99 * 101 = 99.99, rounded up to place 100, gives 100, so the
        // single outlier shows only in the maximum.
        QTest::newRow("1..100 and one outlier") << hundred << 51.0 << 100.0;
    }
    void orderStatistics() {
        QFETCH(std::vector<double>, values);
        QFETCH(double, median);
        QFETCH(double, p99);
        QCOMPARE(perf::median(values), median);
        QCOMPARE(perf::percentile(values, 99), p99);
        // The ends of the scale must hit the smallest and the largest value, without stepping
        // outside the list.
        QCOMPARE(perf::percentile(values, 0), *std::min_element(values.begin(), values.end()));
        QCOMPARE(perf::percentile(values, 100), *std::max_element(values.begin(), values.end()));
    }

    void emptyHasNoStatistic() {
        // No data gives NaN and not 0, which would read as a real measurement.
        QVERIFY(std::isnan(perf::median({})));
        QVERIFY(std::isnan(perf::percentile({}, 99)));
        QVERIFY(std::isnan(perf::growth({})));
    }

    // The first gap runs from the start of the slide to its first frame, the others from frame to
    // frame; the time after the last frame is no gap. In the first row the frames at 110, 130, 150
    // and 199 count, which gives 10, 20, 20 and 49. The frame at 200 is out because the end is
    // exclusive.
    void slideFrames_data() {
        QTest::addColumn<std::vector<std::int64_t>>("swaps");
        QTest::addColumn<double>("startMs");
        QTest::addColumn<int>("frames");
        QTest::addColumn<std::vector<double>>("gapsMs");
        // The slide runs over [100, 200) ms.
        QTest::newRow("frames before and after are not the slide's")
            << atMs({50, 90, 110, 130, 150, 199, 200, 250}) << 100.0 << 4
            << std::vector<double>{10, 20, 20, 49};
        QTest::newRow("a late first frame is a gap from the start")
            << atMs({180, 190}) << 100.0 << 2 << std::vector<double>{80, 10};
        // The start is inclusive: a frame right on it belongs to the slide and gives a gap of 0.
        QTest::newRow("a frame at the start")
            << atMs({100, 116.5}) << 100.0 << 2 << std::vector<double>{0, 16.5};
        QTest::newRow("no frame at all") << atMs({10, 300}) << 100.0 << 0 << std::vector<double>{};
    }
    void slideFrames() {
        QFETCH(std::vector<std::int64_t>, swaps);
        QFETCH(double, startMs);
        QFETCH(int, frames);
        QFETCH(std::vector<double>, gapsMs);
        // The last argument is a length, not an end: 100 ms from a start at 100 ms.
        const perf::SlideFrames slide =
            perf::slideFrames(swaps, std::int64_t(startMs * double(kMs)), 100 * kMs);
        QCOMPARE(slide.frames, frames);
        // Compared before the loop, which indexes both lists by the expected size.
        QCOMPARE(slide.gapsMs.size(), gapsMs.size());
        for (std::size_t i = 0; i < gapsMs.size(); ++i)
            QVERIFY2(std::abs(slide.gapsMs[i] - gapsMs[i]) < 1e-9, qPrintable(QString::number(i)));
    }

    // A slide whose motion stopped early is looked at up to the frame that shows its end; the
    // stillness after it is no gap. The slide runs from 100 ms for 100 ms.
    void motionDuration_data() {
        QTest::addColumn<std::vector<std::int64_t>>("swaps");
        QTest::addColumn<double>("stoppedMs");
        QTest::addColumn<double>("durationMs");
        const auto frames = atMs({110, 130, 150, 160, 199});
        // A stop time of 0 means that none is known, and the full length stays.
        QTest::newRow("stop not known") << frames << 0.0 << 100.0;
        // The next frame after 152 is at 160, which is 60 ms into the slide. The 1e-6 ms are one
        // nanosecond more, needed because slideFrames leaves out a frame that falls exactly on the
        // end.
        QTest::newRow("stopped early: up to the frame after")
            << frames << 152.0 << 160.0 - 100.0 + 1e-6;
        // A frame at the very moment of the stop already shows the end, so 150 is taken and not
        // 160.
        QTest::newRow("stopped on a frame: that frame") << frames << 150.0 << 50.0 + 1e-6;
        // In this row and the two after it the stop cannot shorten the slide, so the full 100 ms
        // remain.
        QTest::newRow("stopped after the slide's length") << frames << 230.0 << 100.0;
        QTest::newRow("no frame after the stop") << atMs({110, 130}) << 150.0 << 100.0;
        QTest::newRow("stopped before it started") << frames << 90.0 << 100.0;
    }
    void motionDuration() {
        QFETCH(std::vector<std::int64_t>, swaps);
        QFETCH(double, stoppedMs);
        QFETCH(double, durationMs);
        const std::int64_t looked = perf::motionDuration(swaps, 100 * kMs, 100 * kMs,
                                                         std::int64_t(stoppedMs * double(kMs)));
        // Rounded, not cut off: 60.000001 * 1'000'000 may come out just below the whole number,
        // and a cast would lose the nanosecond that matters here.
        QCOMPARE(looked, std::int64_t(std::llround(durationMs * double(kMs))));
        // Looked at that long, the slide's last frame is the one that showed the end.
        const perf::SlideFrames slide = perf::slideFrames(swaps, 100 * kMs, looked);
        // A stop at 150 ends on the frame at 150, 20 ms after the one at 130; a stop at 152 ends
        // on the frame at 160, 10 ms after the one at 150. The row without a later frame also ends
        // on 20, from 110 to 130.
        if (stoppedMs > 100 && stoppedMs < 160)
            QCOMPARE(slide.gapsMs.back(), stoppedMs <= 150 ? 20.0 : 10.0);
    }

    // Slides seen from outside: runs of frames, gaps of at most 100 ms, lasting at least 300 ms.
    void frameRunsAreSlides_data() {
        QTest::addColumn<std::vector<std::int64_t>>("frames");
        QTest::addColumn<std::vector<std::int64_t>>("starts");
        QTest::newRow("none") << std::vector<std::int64_t>{} << std::vector<std::int64_t>{};
        QTest::newRow("single changes are not slides")
            << atMs({0, 500, 1000}) << std::vector<std::int64_t>{};
        // Both limits are inclusive: gaps of exactly 100 ms still join, and a run of exactly 300
        // ms still counts.
        QTest::newRow("one run, its last frame ends it") << atMs({0, 100, 200, 300}) << atMs({0});
        // From 200 to 301 is 101 ms, so the run breaks there. The parts last 200 and 99 ms, both
        // under 300, and neither is reported.
        QTest::newRow("a gap over the limit splits it; the short part is dropped")
            << atMs({0, 100, 200, 301, 400}) << std::vector<std::int64_t>{};
        // The lone frame at 1000 is a run of length 0 and is dropped; 2000 to 2350 lasts 350 ms
        // and is kept.
        QTest::newRow("two runs, a stray frame between")
            << atMs({0, 100, 200, 300, 1000, 2000, 2050, 2150, 2250, 2350}) << atMs({0, 2000});
        // No later frame closes this run, so it has to be counted when the input ends.
        QTest::newRow("a run at the very end counts")
            << atMs({5, 1000, 1100, 1200, 1300}) << atMs({1000});
    }
    void frameRunsAreSlides() {
        QFETCH(std::vector<std::int64_t>, frames);
        QFETCH(std::vector<std::int64_t>, starts);
        QCOMPARE(perf::frameRuns(frames, 100 * kMs, 300 * kMs), starts);
    }

    void readingsInterpolate() {
        // Each reading is a time and a value. At 15 ms, halfway between 10 and 20, the value is
        // halfway between 100 and 300, which is 200.
        const std::vector<perf::Reading> cpu{{10 * kMs, 100}, {20 * kMs, 300}, {30 * kMs, 300}};
        QVERIFY(std::isnan(perf::valueAt({}, 0)));
        QCOMPARE(perf::valueAt(cpu, 0), 100.0);        // held before the first
        QCOMPARE(perf::valueAt(cpu, 15 * kMs), 200.0); // between two
        QCOMPARE(perf::valueAt(cpu, 20 * kMs), 300.0); // on one
        QCOMPARE(perf::valueAt(cpu, 99 * kMs), 300.0); // held after the last
    }

    void summaryPoolsSlides_data() {
        QTest::addColumn<int>("framesA");
        QTest::addColumn<int>("framesB");
        QTest::addColumn<double>("framesPerSlide");
        QTest::addColumn<double>("worstMs");
        QTest::newRow("two even slides") << 300 << 300 << 300.0 << 17.0;
        // The mean over both slides is (300 + 150) / 2 = 225, while the worst gap comes from the
        // stalled slide alone.
        QTest::newRow("one slide stalls") << 300 << 150 << 225.0 << 500.0;
    }
    void summaryPoolsSlides() {
        QFETCH(int, framesA);
        QFETCH(int, framesB);
        QFETCH(double, framesPerSlide);
        QFETCH(double, worstMs);
        perf::SlideFrames a{framesA, std::vector<double>(std::size_t(framesA), 16.0)};
        a.gapsMs.back() = 17.0;
        perf::SlideFrames b{framesB, std::vector<double>(std::size_t(framesB), 16.0)};
        // Only the row with fewer frames in the second slide gets the long gap.
        if (framesB < framesA)
            b.gapsMs.back() = 500.0;
        const perf::SlideSummary summary = perf::summarize({a, b}, 5000 * kMs);
        QCOMPARE(summary.slides, 2);
        // 300 frames in 5000 ms are 60 frames a second.
        QCOMPARE(summary.expectedPerSlide, 300.0);
        QCOMPARE(summary.framesPerSlide, framesPerSlide);
        // At most two of the pooled gaps differ from 16, far too few to move the median.
        QCOMPARE(summary.p50Ms, 16.0);
        QCOMPARE(summary.worstMs, worstMs);
        QVERIFY(summary.p99Ms >= 16.0 && summary.p99Ms <= worstMs);
    }

    void aSlideWithoutFramesIsOneGap() {
        // A slide that showed nothing counts as one gap of its whole length. Without that it would
        // add no gap at all, and a frozen slide would leave the gap figures untouched.
        const perf::SlideSummary summary = perf::summarize({perf::SlideFrames{}}, 5000 * kMs);
        QCOMPARE(summary.framesPerSlide, 0.0);
        QCOMPARE(summary.worstMs, 5000.0);
        QCOMPARE(summary.p99Ms, 5000.0);
    }

    void framesPerSecond_data() {
        QTest::addColumn<std::vector<std::int64_t>>("swaps");
        QTest::addColumn<double>("fps");
        QTest::newRow("none") << std::vector<std::int64_t>{} << 0.0;
        // Only 1100 and 1200 lie in the window: 2 frames in 0.5 s make 4 a second.
        QTest::newRow("two in the window of half a second")
            << atMs({10, 1100, 1200, 1600, 2000}) << 4.0;
    }
    void framesPerSecond() {
        QFETCH(std::vector<std::int64_t>, swaps);
        QFETCH(double, fps);
        // The window is [1000, 1500) ms.
        QCOMPARE(perf::framesPerSecond(swaps, 1000 * kMs, 1500 * kMs), fps);
    }

    void growth_data() {
        QTest::addColumn<std::vector<double>>("series");
        QTest::addColumn<double>("grown");
        // One reading has nothing to be compared with, so the growth is 0; only an empty series
        // gives NaN.
        QTest::newRow("one reading") << std::vector<double>{100} << 0.0;
        QTest::newRow("steady") << std::vector<double>{100, 100, 100, 100, 100, 100, 100, 100}
                                << 0.0;
        // Swings of the work in flight: the single readings at its ends would say +3.
        QTest::newRow("swinging, no trend")
            << std::vector<double>{100, 106, 103, 101, 105, 104, 103, 103} << 0.0;
        // From first to last would be 7. The expected 6 is the step from 100.5, the middle of the
        // first two readings, to 106.5, the middle of the last two. The swinging row works out the
        // same way: 103 to 103, hence 0.
        QTest::newRow("a leak") << std::vector<double>{100, 101, 102, 103, 104, 105, 106, 107}
                                << 6.0;
        // A drop stays negative and is not cut to 0.
        QTest::newRow("memory handed back")
            << std::vector<double>{110, 110, 104, 100, 100, 100} << -10.0;
    }
    void growth() {
        QFETCH(std::vector<double>, series);
        QFETCH(double, grown);
        QCOMPARE(perf::growth(series), grown);
    }

    void coreShare() {
        // CPU time over elapsed time, as a percentage of one core: 250 of 1000 ms is 25. Several
        // busy threads can pass 100, and an elapsed time of 0 gives NaN.
        QCOMPARE(perf::coreShare(250 * kMs, 1000 * kMs), 25.0);
        QCOMPARE(perf::coreShare(3000 * kMs, 2000 * kMs), 150.0); // two threads busy
        QVERIFY(std::isnan(perf::coreShare(1, 0)));
    }

    void statCpuTicks_data() {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<qint64>("ticks"); // -1: unreadable
        const QByteArray tail = " 0 0 0 0 0 20 0 1 0 4000 1000 20 0 0 0 0 0 0 0 0 0 0 0\n";
        // The result is user plus system time, the last two numbers before the tail: 1500 + 250 =
        // 1750.
        QTest::newRow("plain name")
            << QByteArray("1234 (pizarra) S 1 1234 1234 0 -1 4194560 9000 0 3 0 1500 250") + tail
            << qint64(1750);
        // The name may itself hold spaces and parentheses, so fields can only be counted from the
        // last closing parenthesis. Splitting the line at spaces would pick the wrong columns.
        QTest::newRow("name with spaces and parentheses")
            << QByteArray("77 (a) b (c) R 1 77 77 0 -1 0 10 0 0 0 12 3") + tail << qint64(15);
        // The line ends after the user time. Half a sum is not returned; the whole line counts as
        // unreadable.
        QTest::newRow("cut short")
            << QByteArray("77 (x) R 1 77 77 0 -1 0 10 0 0 0 12") << qint64(-1);
        QTest::newRow("no name") << QByteArray("77 x R 1 2 3 4 5 6 7 8 9 10 11 12 13")
                                 << qint64(-1);
        QTest::newRow("not a number")
            << QByteArray("7 (x) R 1 7 7 0 -1 0 10 0 0 0 ab 3") + tail << qint64(-1);
    }
    void statCpuTicks() {
        QFETCH(QByteArray, stat);
        QFETCH(qint64, ticks);
        // The view only borrows the bytes of stat, which lives until the slot ends.
        const auto read = perf::statCpuTicks(std::string_view(stat.constData(), stat.size()));
        QCOMPARE(read.has_value(), ticks >= 0);
        if (read)
            QCOMPARE(*read, ticks);
    }

    void schedstat_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("ns");
        QTest::newRow("three fields") << QByteArray("3980510 12863716 3\n") << qint64(3980510);
        QTest::newRow("empty") << QByteArray("") << qint64(-1);
        // The first field is the one wanted, yet a line that holds nothing else is refused.
        QTest::newRow("one field") << QByteArray("12\n") << qint64(-1);
    }
    void schedstat() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, ns);
        const auto read = perf::schedstatRunNs(std::string_view(text.constData(), text.size()));
        QCOMPARE(read.has_value(), ns >= 0);
        if (read)
            QCOMPARE(*read, ns);
    }

    void threadsCpuDelta_data() {
        QTest::addColumn<Threads>("before");
        QTest::addColumn<Threads>("after");
        QTest::addColumn<qint64>("delta");
        // Summed thread by thread: 30 + 5 = 35.
        QTest::newRow("the same threads")
            << Threads{{1, 100}, {2, 50}} << Threads{{1, 130}, {2, 55}} << qint64(35);
        QTest::newRow("a new thread counts whole")
            << Threads{{1, 100}} << Threads{{1, 110}, {9, 40}} << qint64(50);
        // Thread 2 is missing afterwards and adds 0, not -5000.
        QTest::newRow("a thread that ended counts nothing")
            << Threads{{1, 100}, {2, 5000}} << Threads{{1, 110}} << qint64(10);
        // Thread 2 falls from 5000 to 20, which can only be another thread under the same id. Its
        // share is held at 0, so it cannot eat into the others' time.
        QTest::newRow("a thread id reused never goes negative")
            << Threads{{1, 100}, {2, 5000}} << Threads{{1, 100}, {2, 20}} << qint64(0);
    }
    void threadsCpuDelta() {
        QFETCH(Threads, before);
        QFETCH(Threads, after);
        QFETCH(qint64, delta);
        QCOMPARE(perf::threadsCpuDeltaNs(before, after), delta);
    }

    void smapsRollup_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("rssKb"); // -1: unreadable
        QTest::addColumn<qint64>("pssKb");
        // Pss_Anon starts with the same letters as Pss, so the key has to match in full: 101876 is
        // right, 80000 is not.
        QTest::newRow("kernel layout")
            << QByteArray("55d0c0a00000-7ffd5b3f2000 ---p 00000000 00:00 0    [rollup]\n"
                          "Rss:              143212 kB\n"
                          "Pss:              101876 kB\n"
                          "Pss_Anon:          80000 kB\n"
                          "Shared_Clean:      40000 kB\n")
            << qint64(143212) << qint64(101876);
        // Both figures are needed: Rss alone gives no result, and Pss_Anon must not stand in for
        // Pss.
        QTest::newRow("no Pss") << QByteArray("Rss: 10 kB\nPss_Anon: 5 kB\n") << qint64(-1)
                                << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1) << qint64(-1);
    }
    void smapsRollup() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, rssKb);
        QFETCH(qint64, pssKb);
        const auto read = perf::smapsRollup(std::string_view(text.constData(), text.size()));
        QCOMPARE(read.has_value(), rssKb >= 0);
        if (read) {
            QCOMPARE(read->rssKb, rssKb);
            QCOMPARE(read->pssKb, pssKb);
        }
    }
};

// No application object is created: the slots work on fixed values alone and read neither a clock
// nor the running system.
QTEST_APPLESS_MAIN(PerfStatsTest)
#include "tst_perf_stats.moc"
