#include "support_app.h"

#include "animalitos_panel_model.h"
#include "animalitos_panels.h"
#include "demo_results.h"
#include "loteria_page_model.h"
#include "loteria_pages.h"
#include "panel_values.h"
#include "results_document.h"

#include <QAbstractItemModelTester>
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
