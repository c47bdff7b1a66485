#include "advert_cache.h"

#include <QByteArray>
#include <QTest>

using pizarra::BoardKind;

namespace {

// A picture file of exactly kiB kibibytes.
QByteArray pictureOf(int kiB) {
    return QByteArray(kiB * 1024, 'p');
}

} // namespace

class AdvertCacheTest : public QObject {
    Q_OBJECT
private slots:
    // Steps over one board's list and a budget of 3 KiB: "list a,b" sets the list, "+a 1" stores a
    // 1 KiB picture for a, "?a" looks a up; after each step the URLs held, in any order.
    void keepsWhatTheListsName_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("held");
        QTest::newRow("listed: kept")
            << QStringList{"list a,b", "+a 1", "+b 1"} << QStringList{"a", "b"};
        QTest::newRow("not listed: not kept") << QStringList{"list a", "+b 1"} << QStringList{};
        QTest::newRow("left the list: dropped")
            << QStringList{"list a,b", "+a 1", "+b 1", "list b"} << QStringList{"b"};
        QTest::newRow("list emptied: all dropped")
            << QStringList{"list a,b", "+a 1", "+b 1", "list "} << QStringList{};
        QTest::newRow("over the budget: the least recently shown goes")
            << QStringList{"list a,b,c", "+a 1", "+b 1", "?a", "+c 2"} << QStringList{"a", "c"};
        QTest::newRow("larger than the budget: not kept")
            << QStringList{"list a,b", "+a 1", "+b 4"} << QStringList{"a"};
        QTest::newRow("stored again: counted once")
            << QStringList{"list a,b", "+a 2", "+a 2", "+b 1"} << QStringList{"a", "b"};
    }
    void keepsWhatTheListsName() {
        QFETCH(QStringList, steps);
        AdvertCache cache(3 * 1024);
        for (const QString& step : steps) {
            if (step.startsWith(u"list ")) {
                const QString urls = step.mid(5);
                cache.setListOf(BoardKind::Animalitos,
                                urls.isEmpty() ? QStringList{} : urls.split(u','));
            } else if (step.startsWith(u'+')) {
                const QStringList parts = step.mid(1).split(u' ');
                cache.store(parts[0], pictureOf(parts[1].toInt()));
            } else {
                QVERIFY(cache.find(step.mid(1)).has_value());
            }
            QVERIFY(cache.heldBytes() <= 3 * 1024);
        }
        QFETCH(QStringList, held);
        qint64 bytes = 0;
        for (const QString& url : {u"a"_qs, u"b"_qs, u"c"_qs}) {
            QCOMPARE(cache.holds(url), held.contains(url));
            if (const auto file = cache.find(url))
                bytes += file->size();
        }
        QCOMPARE(cache.heldBytes(), bytes);
    }

    // Both kinds of board listing one URL: it stays until neither lists it. A board that goes
    // leaves its kind's list in place (the both-boards view makes its boards anew each time);
    // only a new list of that kind replaces it.
    void keptWhileAnyBoardListsIt() {
        AdvertCache cache(1024 * 1024);
        cache.setListOf(BoardKind::Animalitos, {u"a"_qs});
        cache.setListOf(BoardKind::Loteria, {u"a"_qs, u"b"_qs});
        cache.store(u"a"_qs, pictureOf(1));
        cache.setListOf(BoardKind::Loteria, {u"b"_qs});
        QVERIFY(cache.holds(u"a"_qs));
        cache.setListOf(BoardKind::Animalitos, {});
        QVERIFY(!cache.holds(u"a"_qs));
        QCOMPARE(cache.heldBytes(), 0);
    }

    // A URL that failed waits before it is fetched again: the retry period (100 ms here) after
    // the first failure, twice as long after each further one, never more than 12 periods. Steps:
    // "fail a" records a failure of a, "at N" moves the clock to N ms, "+a" stores a picture for a
    // (a success), "list a,b" sets the list; then whether each of a and b may be fetched.
    void failuresBackOff_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("mayFetchA");
        QTest::addColumn<bool>("mayFetchB");
        QTest::newRow("never failed") << QStringList{} << true << true;
        QTest::newRow("just failed") << QStringList{"fail a"} << false << true;
        QTest::newRow("before its period") << QStringList{"fail a", "at 99"} << false << true;
        QTest::newRow("once its period passed") << QStringList{"fail a", "at 100"} << true << true;
        QTest::newRow("second failure: twice as long")
            << QStringList{"fail a", "at 100", "fail a", "at 299"} << false << true;
        QTest::newRow("second failure, waited")
            << QStringList{"fail a", "at 100", "fail a", "at 300"} << true << true;
        QTest::newRow("at most 12 periods: still waiting")
            << QStringList{"fail a", "fail a", "fail a", "fail a", "fail a", "fail a", "at 1199"}
            << false << true;
        QTest::newRow("at most 12 periods")
            << QStringList{"fail a", "fail a", "fail a", "fail a", "fail a", "fail a", "at 1200"}
            << true << true;
        QTest::newRow("a success forgets the failures")
            << QStringList{"fail a", "fail a", "+a", "fail a", "at 100"} << true << true;
        QTest::newRow("off the list: forgotten")
            << QStringList{"fail a", "list b", "list a,b"} << true << true;
        QTest::newRow("not listed: not recorded")
            << QStringList{"list b", "fail a"} << true << true;
    }
    void failuresBackOff() {
        QFETCH(QStringList, steps);
        qint64 now = 0;
        AdvertCache cache(1024 * 1024, 100, [&now] { return now; });
        cache.setListOf(BoardKind::Loteria, {u"a"_qs, u"b"_qs});
        for (const QString& step : steps) {
            if (step.startsWith(u"fail "))
                cache.recordFailure(step.mid(5));
            else if (step.startsWith(u"at "))
                now = step.mid(3).toLongLong();
            else if (step.startsWith(u"list "))
                cache.setListOf(BoardKind::Loteria, step.mid(5).split(u','));
            else
                cache.store(step.mid(1), pictureOf(1));
        }
        QTEST(cache.mayFetch(u"a"_qs), "mayFetchA");
        QTEST(cache.mayFetch(u"b"_qs), "mayFetchB");
    }
};

QTEST_MAIN(AdvertCacheTest)
#include "tst_advert_cache.moc"
