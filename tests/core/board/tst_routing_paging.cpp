/*
 * Checks which screen an identifier opens, how refresh ticks page through the panels and how the
 * advert index advances. Each slot takes its rows from the data slot beside it. The two tick tests
 * are small simulations: every step starts from the index the previous one left, so a row lists a
 * whole sequence rather than one result. The paging one also joins nextPage() with
 * lastReachablePage(), which has a test of its own.
 */
#include "paging.h"
#include "routing.h"

#include <QMetaEnum>
#include <QtTest>

#include <limits>

using namespace pizarra;

class TstRoutingPaging : public QObject {
    Q_OBJECT
private slots:
    void routing_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("name");
        QTest::newRow("main") << "main" << Screen::Animalitos << "Animalitos";
        QTest::newRow("loteria") << "loteria" << Screen::Loteria << "Loteria";
        QTest::newRow("doble") << "doble" << Screen::LotteryResultsPage << "LotteryResultsPage";
        QTest::newRow("inicio") << "inicio" << Screen::InicioSesion << "InicioSesion";
        // From here on no identifier matches exactly. Matching is sensitive to case and blanks,
        // and whatever does not match falls back to Animalitos.
        QTest::newRow("empty") << "" << Screen::Animalitos << "Animalitos";
        QTest::newRow("capital L") << "Loteria" << Screen::Animalitos << "Animalitos";
        QTest::newRow("leading blank") << " loteria" << Screen::Animalitos << "Animalitos";
        QTest::newRow("trailing blank") << "doble " << Screen::Animalitos << "Animalitos";
        QTest::newRow("upper INICIO") << "INICIO" << Screen::Animalitos << "Animalitos";
        QTest::newRow("unknown") << "otra" << Screen::Animalitos << "Animalitos";
    }
    void routing() {
        QFETCH(QString, identifier);
        QFETCH(Screen, screen);
        QFETCH(QString, name);
        QCOMPARE(navigateToScreen(identifier), screen);
        // The name QML knows the screen by.
        QCOMPARE(QString::fromLatin1(QMetaEnum::fromType<Screen>().valueToKey(
                     static_cast<int>(navigateToScreen(identifier)))),
                 name);
    }

    // Runs refresh ticks the way a board does: the tick writes the page index, the strip moves
    // towards it but stops at its last reachable page, and a strip that moves reports the page
    // where it stopped.
    void refreshTicks_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("panels");
        QTest::addColumn<QList<int>>("currentPages");
        QTest::addColumn<QList<int>>("stripPages");
        QTest::newRow("N=0") << 0 << 0 << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
        QTest::newRow("N=1") << 1 << 1 << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
        // The index steps by two and wraps only once it would pass the entry count, so 2 is still
        // accepted with two entries, and the next step, 4, becomes 0. The strip never leaves page
        // 0.
        QTest::newRow("N=2") << 2 << 2 << QList<int>{2, 0, 2, 0} << QList<int>{0, 0, 0, 0};
        // The last reachable page for nine panels is 4. The strip stops there while the index goes
        // on to 6 and 8, then 10 passes nine and both return to 0.
        QTest::newRow("nine") << 9 << 9 << QList<int>{2, 4, 6, 8, 0, 2}
                              << QList<int>{2, 4, 4, 4, 0, 2};
        // Entries and panels are counted apart: four entries let the index reach 4, while two
        // panels keep the strip at 0.
        QTest::newRow("loteria: 4 entries, 2 pages")
            << 4 << 2 << QList<int>{2, 4, 0, 2} << QList<int>{0, 0, 0, 0};
        QTest::newRow("seven panels") << 7 << 7 << QList<int>{2, 4, 6, 0} << QList<int>{2, 2, 2, 0};
    }
    void refreshTicks() {
        QFETCH(int, entries);
        QFETCH(int, panels);
        QFETCH(QList<int>, currentPages);
        QFETCH(QList<int>, stripPages);
        int currentPage = 0;
        int strip = 0;
        QList<int> seenPages;
        QList<int> seenStrip;
        for (qsizetype tick = 0; tick < currentPages.size(); ++tick) {
            currentPage = nextPage(currentPage, entries);
            const int target = qMin(currentPage, lastReachablePage(panels));
            // The index is written back only when the strip moves. If it were also written back
            // while the strip rests at its end, nine panels would go from 4 to 6 and back to 4 at
            // each tick, and never wrap to the first page.
            if (target != strip) {
                strip = target;
                currentPage = strip;
            }
            seenPages << currentPage;
            seenStrip << strip;
        }
        QCOMPARE(seenPages, currentPages);
        QCOMPARE(seenStrip, stripPages);
    }

    void lastReachable_data() {
        QTest::addColumn<qsizetype>("panels");
        QTest::addColumn<int>("page");
        QTest::newRow("none") << qsizetype(0) << 0;
        QTest::newRow("three") << qsizetype(3) << 0;
        QTest::newRow("five") << qsizetype(5) << 0;
        QTest::newRow("six") << qsizetype(6) << 1;
        // The expected page is the panel count less five, and never below 0: nine panels give 4,
        // six give 1, five or fewer give 0.
        QTest::newRow("nine") << qsizetype(9) << 4;
    }
    void lastReachable() {
        QFETCH(qsizetype, panels);
        QFETCH(int, page);
        QCOMPARE(lastReachablePage(panels), page);
    }

    void advertisingTicks_data() {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QList<qint64>>("sequence");
        QTest::newRow("three urls") << qint64(0) << qsizetype(3) << QList<qint64>{1, 2, 0, 1};
        QTest::newRow("one url") << qint64(0) << qsizetype(1) << QList<qint64>{0, 0, 0};
        QTest::newRow("none") << qint64(0) << qsizetype(0) << QList<qint64>{0, 0};
        // An empty list yields index 0 whatever the old index was; a remainder by a length of zero
        // would be undefined.
        QTest::newRow("none, stale index") << qint64(4) << qsizetype(0) << QList<qint64>{0, 0};
        // An index left over from a longer list is wrapped, not reset: 7 + 1 is 8, and 8 modulo 3
        // is 2.
        QTest::newRow("fewer urls than the index")
            << qint64(7) << qsizetype(3) << QList<qint64>{2, 0, 1};
        // -2 + 1 is -1, for which the C++ remainder by 3 is also -1; the expected index is the
        // non-negative 2.
        QTest::newRow("negative index") << qint64(-2) << qsizetype(3) << QList<qint64>{2, 0};
        // Adding 1 to this value first would overflow. Its remainder by 3 is 1, so reducing before
        // adding gives 2.
        QTest::newRow("largest index")
            << std::numeric_limits<qint64>::max() << qsizetype(3) << QList<qint64>{2, 0};
    }
    void advertisingTicks() {
        QFETCH(qint64, start);
        QFETCH(qsizetype, length);
        QFETCH(QList<qint64>, sequence);
        QList<qint64> seen;
        qint64 current = start;
        for (qsizetype i = 0; i < sequence.size(); ++i) {
            current = nextAd(current, length);
            seen << current;
        }
        QCOMPARE(seen, sequence);
    }
};

QTEST_GUILESS_MAIN(TstRoutingPaging)
#include "tst_routing_paging.moc"
