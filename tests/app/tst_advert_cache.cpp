#include "advert_cache.h"

#include <QByteArray>
#include <QTest>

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
        QObject board;
        for (const QString& step : steps) {
            if (step.startsWith(u"list ")) {
                const QString urls = step.mid(5);
                cache.setListOf(&board, urls.isEmpty() ? QStringList{} : urls.split(u','));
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

    // Two boards listing one URL: it stays until neither lists it.
    void keptWhileAnyBoardListsIt() {
        AdvertCache cache(1024 * 1024);
        auto first = std::make_unique<QObject>();
        QObject second;
        cache.setListOf(first.get(), {u"a"_qs});
        cache.setListOf(&second, {u"a"_qs, u"b"_qs});
        cache.store(u"a"_qs, pictureOf(1));
        cache.setListOf(&second, {u"b"_qs});
        QVERIFY(cache.holds(u"a"_qs));
        cache.forget(first.get());
        QVERIFY(!cache.holds(u"a"_qs));
        QCOMPARE(cache.heldBytes(), 0);
    }
};

QTEST_MAIN(AdvertCacheTest)
#include "tst_advert_cache.moc"
