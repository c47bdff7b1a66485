/*
 * Feeds lists of values to the models behind both boards and checks the signals and rows that come
 * out, without starting the application. A QAbstractItemModelTester is attached to each model
 * before its first values, so that it follows every later change and turns a broken model rule
 * into a test failure. Two tests use documents from the demo results builder; the other two use
 * small hand-written lists, where the exact signals can be foretold. Those set the starting list
 * first and attach their signal spies after it, so only the second change is counted.
 */
#include "support_app.h"

#include "animalitos_panel_model.h"
#include "animalitos_panels.h"
#include "demo_results.h"
#include "line_rows.h"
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
    // A helper that returns a value cannot use QVERIFY, so a catalog that does not load ends the
    // whole test program.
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
        // 8 * 60 comes twice to put the same document in again; the later times bring more draws.
        for (int minutes : {8 * 60, 8 * 60, 13 * 60, 20 * 60}) {
            model.setValues(pizarra::buildAnimalitosPanels(demoPart(minutes, "animalitos")));
            QVERIFY(model.rowCount() > 0);
        }
        const QVariant lines = model.data(model.index(0), AnimalitosPanelModel::LinesRole);
        // A variant of another type would convert to an empty list, so this checks the role's type
        // as well as its content.
        QVERIFY(!lines.value<QList<ResultLineValue>>().isEmpty());
        model.setValues({});
        QCOMPARE(model.rowCount(), 0);
    }

    // A new list never resets the model: rows that differ change, rows come and go at the end.
    void listChangesTouchOnlyWhatDiffers_data() {
        QTest::addColumn<std::vector<int>>("before");
        QTest::addColumn<std::vector<int>>("after");
        // Counts dataChanged signals, while the next two columns count rows. No case here changes
        // more than one row, so the two ways of counting agree.
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        using V = std::vector<int>;
        QTest::newRow("same") << V{1, 2, 3} << V{1, 2, 3} << 0 << 0 << 0;
        QTest::newRow("one changed") << V{1, 2, 3} << V{1, 7, 3} << 1 << 0 << 0;
        QTest::newRow("two more") << V{1, 2, 3} << V{1, 2, 3, 4, 5} << 0 << 2 << 0;
        // Row 1 goes from 2 to 9, and rows 2 to 4 are removed: one change and three removals.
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
        // Arguments 1 and 2 of these signals are the first and last row, both included: rows 3 to
        // 4 give 4 - 3 + 1 = 2. The sum over all signals accepts the rows in one range or in
        // several.
        const auto rowsIn = [](const QSignalSpy& spy) {
            int n = 0;
            for (const auto& args : spy)
                n += args.at(2).toInt() - args.at(1).toInt() + 1;
            return n;
        };
        QCOMPARE(rowsIn(insertions), inserted);
        QCOMPARE(rowsIn(removals), removed);
        QCOMPARE(model.values(), after);
        // Reads the rows back through data, as a view does, because values alone would not show a
        // wrong index or role.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toInt(),
                     after[std::size_t(row)]);
    }

    // New lines tell the view only what changed: each run of changed lines as one range, lines
    // that came or went at the end; never a reset, which would make a view build every delegate
    // again. Lines are written as their numbers, "-" for a draw still to come.
    void lineRowsTellOnlyWhatChanged_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("changed"); // ranges of rows "first-last", comma-separated
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::newRow("same") << "1 2 3"
                              << "1 2 3"
                              << "" << 0 << 0;
        QTest::newRow("one new draw") << "1 - -"
                                      << "1 2 -"
                                      << "1-1" << 0 << 0;
        // Rows 0, 2 and 3 get a number and row 1 still waits, so the changes must come as two
        // ranges: 0-0 and 2-3.
        QTest::newRow("two runs") << "- - - -"
                                  << "1 - 3 4"
                                  << "0-0,2-3" << 0 << 0;
        // Row 1 already existed and changes; row 2 is new and must be reported only as an
        // insertion, not as part of the changed range.
        QTest::newRow("a change and one more") << "1 -"
                                               << "1 2 3"
                                               << "1-1" << 1 << 0;
        QTest::newRow("two fewer") << "1 2 3 4"
                                   << "1 2"
                                   << "" << 0 << 2;
        QTest::newRow("from none") << ""
                                   << "1 2"
                                   << "" << 2 << 0;
        QTest::newRow("to none") << "1 2"
                                 << ""
                                 << "" << 0 << 2;
    }
    void lineRowsTellOnlyWhatChanged() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, changed);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        // The hour follows from the position, 8:00 for the first line and 9:00 for the second, so
        // lines at the same row differ only in their number. Skipping empty parts makes an empty
        // string an empty list rather than one line without a number.
        const auto linesOf = [](const QString& numbers) {
            QList<ResultLineValue> lines;
            for (const QString& number : numbers.split(u' ', Qt::SkipEmptyParts)) {
                ResultLineValue line;
                line.hora = QStringLiteral("%1:00").arg(lines.size() + 8);
                line.numero = number;
                lines.append(line);
            }
            return lines;
        };
        ResultLineRows rows;
        QAbstractItemModelTester tester(&rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setLines(linesOf(before));
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy insertions(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy told(&rows, &ResultLineRows::linesChanged);
        rows.setLines(linesOf(after));

        QCOMPARE(resets.size(), 0);
        QStringList ranges;
        // Ranges are joined in the order they were signalled, so they must also arrive from the
        // top row down.
        for (const QList<QVariant>& change : changes)
            ranges << QStringLiteral("%1-%2")
                          .arg(change[0].toModelIndex().row())
                          .arg(change[1].toModelIndex().row());
        QCOMPARE(ranges.join(u','), changed);
        // Only the first signal is read, so the rows must come in a single range; split over two
        // signals, the count would fall short and fail. The same holds for removals.
        QCOMPARE(insertions.isEmpty() ? 0 : insertions[0][2].toInt() - insertions[0][1].toInt() + 1,
                 inserted);
        QCOMPARE(removals.isEmpty() ? 0 : removals[0][2].toInt() - removals[0][1].toInt() + 1,
                 removed);
        // New lines start right after the old ones: from two lines to three, the first new row is
        // 2. Removed lines start where the shorter list ends: from four to two, that is also row
        // 2.
        if (inserted)
            QCOMPARE(insertions[0][1].toInt(), linesOf(before).size());
        if (removed)
            QCOMPARE(removals[0][1].toInt(), linesOf(after).size());
        // One signal for the whole update, however many ranges it had, and none when the lines are
        // the same.
        QCOMPARE(told.size(), before == after ? 0 : 1);
        const QList<ResultLineValue> expected = linesOf(after);
        QCOMPARE(rows.rowCount(), expected.size());
        // The role is looked up by its name, which is how a QML delegate reaches it, so renaming
        // the role fails here.
        const int drawRole = rows.roleNames().key("draw");
        for (int row = 0; row < rows.rowCount(); ++row)
            QCOMPARE(rows.data(rows.index(row), drawRole).value<ResultLineValue>(), expected[row]);
    }

    // Same path as the animalitos test, with pages in place of panels; the upper panel is read
    // from the last document, the one for 20:00.
    void loteriaModelStaysConsistent() {
        LoteriaPageModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int minutes : {8 * 60, 8 * 60, 13 * 60, 20 * 60}) {
            model.setValues(pizarra::buildLoteriaPages(demoPart(minutes, "loteria")));
            QVERIFY(model.rowCount() > 0);
        }
        const QVariant upper = model.data(model.index(0), LoteriaPageModel::UpperRole);
        // Checked apart from the name, so that a wrong type is told from a panel without a name.
        QVERIFY(upper.canConvert<LoteriaPanelValue>());
        QVERIFY(!upper.value<LoteriaPanelValue>().name.isEmpty());
        model.setValues({});
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(PanelModelsTest)
#include "tst_panel_models.moc"
