/*
 * Pins the default durations of a Periods value, in milliseconds, and checks how scaledDown()
 * divides them by a factor. The first slot compares the defaults and two relations that must hold
 * between them. The second runs once per row of its data slot and scales a freshly built Periods
 * each time, so no row depends on another.
 */
#include "periods.h"

#include <QtTest>

using pizarra::Periods;

class TstPeriods : public QObject {
    Q_OBJECT
private slots:
    void productValues() {
        const Periods p;
        QCOMPARE(p.refreshMs, 30'000);
        QCOMPARE(p.advertisingMs, 10'000);
        QCOMPARE(p.alternationMs, 120'000);
        QCOMPARE(p.animationMs, 5'000);
        // The both-boards view waits for an incoming board's answer far less than a slide lasts.
        QCOMPARE(p.arrivalWaitMs, 1'000);
        // A failed advert waits longer than a pass of a long list (30 adverts, 10 s each).
        QCOMPARE(p.advertRetryMs, 600'000);
        QVERIFY(p.advertRetryMs > 30 * p.advertisingMs);
        // A fetch never outlives the next refresh tick.
        QVERIFY(p.fetchDeadlineMs < p.refreshMs);
    }

    void scaledDown_data() {
        QTest::addColumn<double>("divisor");
        QTest::addColumn<int>("refresh");
        QTest::addColumn<int>("advertising");
        QTest::addColumn<int>("animation");
        QTest::addColumn<int>("arrivalWait");
        QTest::addColumn<int>("advertRetry");
        QTest::newRow("1 keeps") << 1.0 << 30'000 << 10'000 << 5'000 << 1'000 << 600'000;
        QTest::newRow("100") << 100.0 << 300 << 100 << 50 << 10 << 6'000;
        // A divisor under 1 lengthens the periods: 30'000 / 0.5 is 60'000.
        QTest::newRow("fraction slows down")
            << 0.5 << 60'000 << 20'000 << 10'000 << 2'000 << 1'200'000;
        // 30'000 / 1e9 is far below one millisecond, and a plain conversion to int would give 0;
        // the expected floor is 1.
        QTest::newRow("never below 1 ms") << 1e9 << 1 << 1 << 1 << 1 << 1;
        QTest::newRow("zero keeps") << 0.0 << 30'000 << 10'000 << 5'000 << 1'000 << 600'000;
        QTest::newRow("negative keeps") << -3.0 << 30'000 << 10'000 << 5'000 << 1'000 << 600'000;
        // NaN compares false with every number, so a guard that only tests for a divisor of zero
        // or less would let it through.
        QTest::newRow("NaN keeps") << std::numeric_limits<double>::quiet_NaN() << 30'000 << 10'000
                                   << 5'000 << 1'000 << 600'000;
    }
    void scaledDown() {
        QFETCH(double, divisor);
        QFETCH(int, refresh);
        QFETCH(int, advertising);
        QFETCH(int, animation);
        QFETCH(int, arrivalWait);
        QFETCH(int, advertRetry);
        const Periods p = Periods{}.scaledDown(divisor);
        QCOMPARE(p.refreshMs, refresh);
        QCOMPARE(p.advertisingMs, advertising);
        QCOMPARE(p.animationMs, animation);
        QCOMPARE(p.arrivalWaitMs, arrivalWait);
        QCOMPARE(p.advertRetryMs, advertRetry);
    }
};

QTEST_APPLESS_MAIN(TstPeriods)
#include "tst_periods.moc"
