#include "support_app.h"

#include "animalitos_panel_model.h"
#include "animalitos_panels.h"
#include "demo_results.h"
#include "index_rows.h"
#include "loteria_page_model.h"
#include "loteria_pages.h"
#include "panel_values.h"
#include "results_document.h"
#include "value_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The demo document's two board parts, at two moments of the day: early (few draws) and late.
pizarra::Json demoPart(int minutesIntoDay, const char* part) {
    QString error;
    const auto catalog = pizarra::demo::loadAnimalCatalog(
        QString::fromLatin1(pizarra::demo::kCatalogResource), &error);
    if (!catalog)
        qFatal("catalog: %s", qPrintable(error));
    const QByteArray body = pizarra::demo::buildResultsDocument(
        QDateTime(QDate(2026, 12, 15), QTime(0, 0)).addSecs(minutesIntoDay * 60),
        QUrl(QStringLiteral("http://127.0.0.1:1")), 3, *catalog);
    return pizarra::Json::parse(body.toStdString())[part];
}

// The plain values model with numbers: the rows' display text.
class NumberListModel : public ValueListModel<int> {
public:
    QVariant data(const QModelIndex& index, int role) const override {
        const int* value = valueAt(index);
        return value && role == Qt::DisplayRole ? QVariant(*value) : QVariant();
    }
};

} // namespace

// Both panel models stay consistent models through the changes a board puts them through: the
// first document, a day's worth of new draws, the same document again, and an empty one.
class PanelModelsTest : public QObject {
    Q_OBJECT
private slots:
    void animalitosModelStaysConsistent() {
        AnimalitosPanelModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int minutes : {8 * 60, 8 * 60, 13 * 60, 20 * 60}) {
            model.setValues(pizarra::buildAnimalitosPanels(demoPart(minutes, "animalitos")));
            QVERIFY(model.rowCount() > 0);
        }
        const QVariant lines = model.data(model.index(0), AnimalitosPanelModel::LinesRole);
        QVERIFY(!lines.value<QList<ResultLineValue>>().isEmpty());
        model.setValues({});
        QCOMPARE(model.rowCount(), 0);
    }

    // A new list never resets the model: rows that differ change, rows come and go at the end.
    void listChangesTouchOnlyWhatDiffers_data() {
        QTest::addColumn<std::vector<int>>("before");
        QTest::addColumn<std::vector<int>>("after");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        using V = std::vector<int>;
        QTest::newRow("same") << V{1, 2, 3} << V{1, 2, 3} << 0 << 0 << 0;
        QTest::newRow("one changed") << V{1, 2, 3} << V{1, 7, 3} << 1 << 0 << 0;
        QTest::newRow("two more") << V{1, 2, 3} << V{1, 2, 3, 4, 5} << 0 << 2 << 0;
        QTest::newRow("three fewer, one changed") << V{1, 2, 3, 4, 5} << V{1, 9} << 1 << 0 << 3;
        QTest::newRow("from none") << V{} << V{1, 2} << 0 << 2 << 0;
        QTest::newRow("to none") << V{1, 2} << V{} << 0 << 0 << 2;
    }
    void listChangesTouchOnlyWhatDiffers() {
        QFETCH(std::vector<int>, before);
        QFETCH(std::vector<int>, after);
        QFETCH(int, changed);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        NumberListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setValues(before);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        model.setValues(after);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), changed);
        const auto rowsIn = [](const QSignalSpy& spy) {
            int n = 0;
            for (const auto& args : spy)
                n += args.at(2).toInt() - args.at(1).toInt() + 1;
            return n;
        };
        QCOMPARE(rowsIn(insertions), inserted);
        QCOMPARE(rowsIn(removals), removed);
        QCOMPARE(model.values(), after);
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toInt(),
                     after[std::size_t(row)]);
    }

    // A change of count adds or drops rows at the end only; never a reset, which would make a
    // view build every delegate again.
    void indexRowsChangeAtTheEnd_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::newRow("one more") << 5 << 6 << 1 << 0;
        QTest::newRow("same") << 5 << 5 << 0 << 0;
        QTest::newRow("three fewer") << 5 << 2 << 0 << 3;
        QTest::newRow("from none") << 0 << 4 << 4 << 0;
        QTest::newRow("to none") << 4 << 0 << 0 << 4;
        QTest::newRow("below none") << 3 << -2 << 0 << 3;
    }
    void indexRowsChangeAtTheEnd() {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        IndexRows rows;
        QAbstractItemModelTester tester(&rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setCount(before);
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy insertions(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy counts(&rows, &IndexRows::countChanged);
        rows.setCount(after);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(insertions.isEmpty() ? 0 : insertions[0][2].toInt() - insertions[0][1].toInt() + 1,
                 inserted);
        QCOMPARE(removals.isEmpty() ? 0 : removals[0][2].toInt() - removals[0][1].toInt() + 1,
                 removed);
        if (inserted)
            QCOMPARE(insertions[0][1].toInt(), before);
        if (removed)
            QCOMPARE(removals[0][1].toInt(), std::max(0, after));
        QCOMPARE(counts.size(), inserted + removed > 0 ? 1 : 0);
        QCOMPARE(rows.rowCount(), std::max(0, after));
        for (int row = 0; row < rows.rowCount(); ++row)
            QCOMPARE(rows.data(rows.index(row), Qt::DisplayRole).toInt(), row);
    }

    void loteriaModelStaysConsistent() {
        LoteriaPageModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int minutes : {8 * 60, 8 * 60, 13 * 60, 20 * 60}) {
            model.setValues(pizarra::buildLoteriaPages(demoPart(minutes, "loteria")));
            QVERIFY(model.rowCount() > 0);
        }
        const QVariant upper = model.data(model.index(0), LoteriaPageModel::UpperRole);
        QVERIFY(upper.canConvert<LoteriaPanelValue>());
        QVERIFY(!upper.value<LoteriaPanelValue>().name.isEmpty());
        model.setValues({});
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(PanelModelsTest)
#include "tst_panel_models.moc"
