#include "animalitos_panels.h"
#include "asset_paths.h"

#include <QtTest>

using namespace pizarra;

namespace {

// JSON written with single quotes, which keeps the cases readable.
Json jsonOf(QByteArray text) {
    return Json::parse(text.replace('\'', '"').toStdString());
}

QStringList namesOf(const std::vector<AnimalitosPanel>& panels) {
    QStringList names;
    for (const AnimalitosPanel& panel : panels)
        names << panel.name;
    return names;
}

QStringList horasOf(const AnimalitosPanel& panel) {
    QStringList horas;
    for (const ResultLine& line : panel.lines)
        horas << line.hora;
    for (const CarouselLine& line : panel.carouselLines)
        horas << line.hora;
    return horas;
}

} // namespace

class TstAnimalitosPanels : public QObject {
    Q_OBJECT
private slots:
    void panelOrderAndSpecialNames_data() {
        QTest::addColumn<QByteArray>("animalitos");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty") << QByteArray("{}") << QStringList{};
        QTest::newRow("document order")
            << QByteArray("{'Lotto Activo':[],'La Granjita':[],'Condor':[]}")
            << QStringList{"Lotto Activo", "La Granjita", "Condor"};
        QTest::newRow("hidden names")
            << QByteArray("{'Ruleta Royal.':['1r-A 08:00 AM','x'],'B':[],'Jesus millonario':[]}")
            << QStringList{"B"};
        QTest::newRow("near misses of hidden names are shown")
            << QByteArray("{'Ruleta Royal':[],'Jesus Millonario':[],'ruleta royal.':[]}")
            << QStringList{"Ruleta Royal", "Jesus Millonario", "ruleta royal."};
        QTest::newRow("carousel at its place")
            << QByteArray("{'A':[],'Carrusel Millonario':[],'B':[]}")
            << QStringList{"A", "Carrusel Millonario", "B"};
        QTest::newRow("only hidden")
            << QByteArray("{'Ruleta Royal.':[],'Jesus millonario':[]}") << QStringList{};
    }
    void panelOrderAndSpecialNames() {
        QFETCH(QByteArray, animalitos);
        QFETCH(QStringList, names);
        QCOMPARE(namesOf(buildAnimalitosPanels(jsonOf(animalitos))), names);
    }

    // Which rows of a lottery become lines, by their time texts.
    void linesOfOneLottery_data() {
        QTest::addColumn<QString>("lottery");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("horas");
        QTest::newRow("A, B, C: the last row is never read")
            << "La Granjita" << QByteArray("['1r-A 08:00 AM','2r-B 09:00 AM','3r-C 10:00 AM']")
            << QStringList{"08:00 AM", "09:00 AM"};
        QTest::newRow("single row")
            << "La Granjita" << QByteArray("['1r-A 08:00 AM']") << QStringList{};
        QTest::newRow("no rows") << "La Granjita" << QByteArray("[]") << QStringList{};
        QTest::newRow("bad rows give no line, the rest are kept")
            << "Lotto Activo"
            << QByteArray("['1r-A 08:00 AM','a-b-c-d-e','nothing','x-y-10:00 AM','12r-NOCOLON',"
                          "'w-x-y-11:00 AM','last']")
            << QStringList{"08:00 AM", "10:00 AM", "11:00 AM"};
        QTest::newRow("elements that are not texts")
            << "Lotto Activo"
            << QByteArray("['1r-A 08:00 AM',5,null,['2r-B 09:00 AM'],{},true,"
                          "'x-y-10:00 AM','last']")
            << QStringList{"08:00 AM", "10:00 AM"};
        QTest::newRow("last element not a text")
            << "Condor" << QByteArray("['1r-A 08:00 AM',7]") << QStringList{"08:00 AM"};
        QTest::newRow("value is a text")
            << "Condor" << QByteArray("'1r-A 08:00 AM'") << QStringList{};
        QTest::newRow("value is null") << "Condor" << QByteArray("null") << QStringList{};
        QTest::newRow("value is an object")
            << "Condor" << QByteArray("{'a':'1r-A 08:00 AM','b':'x'}") << QStringList{};
        QTest::newRow("carousel reads the last row")
            << "Carrusel Millonario" << QByteArray("['12-34-LEO-10:00 AM','11:00 AM']")
            << QStringList{"10:00 AM", "11:00 AM"};
        QTest::newRow("carousel single row")
            << "Carrusel Millonario" << QByteArray("['9M']") << QStringList{"9M"};
        QTest::newRow("carousel without rows")
            << "Carrusel Millonario" << QByteArray("[]") << QStringList{};
        QTest::newRow("carousel elements that are not texts")
            << "Carrusel Millonario" << QByteArray("[1,'10:00 AM',null,{}]")
            << QStringList{"10:00 AM"};
        QTest::newRow("carousel value is not an array")
            << "Carrusel Millonario" << QByteArray("'10:00 AM'") << QStringList{};
    }
    void linesOfOneLottery() {
        QFETCH(QString, lottery);
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, horas);
        Json animalitos = Json::object();
        animalitos[toStd(lottery)] = jsonOf(rows);
        const std::vector<AnimalitosPanel> panels = buildAnimalitosPanels(animalitos);
        QCOMPARE(panels.size(), std::size_t(1));
        QCOMPARE(horasOf(panels[0]), horas);
    }

    void ordinaryPanelContent() {
        const std::vector<AnimalitosPanel> panels = buildAnimalitosPanels(
            jsonOf("{'La Granjita':['12r-CABALLO 09:00 AM','x-y-10:00 AM','13r-MONO 11:00 AM']}"));
        QCOMPARE(panels.size(), std::size_t(1));
        const AnimalitosPanel& panel = panels[0];
        QCOMPARE(panel.kind, AnimalitosPanel::Kind::Ordinary);
        QCOMPARE(panel.headerImage, QStringLiteral("assets/image/La Granjita.png"));
        QVERIFY(panel.carouselLines.empty());
        const std::vector<ResultLine> expected{
            {"09:00 AM", "12", "CABALLO ", "assets/Animalitos/la-granjita/12.png"},
            {"10:00 AM", "-", "", "assets/image/La Granjita.png"}};
        QCOMPARE(panel.lines, expected);
    }

    void carouselPanelContent() {
        const std::vector<AnimalitosPanel> panels = buildAnimalitosPanels(
            jsonOf("{'Carrusel Millonario':['12-34-LEO-10:00 AM','a-b-11:00 AM']}"));
        QCOMPARE(panels.size(), std::size_t(1));
        const AnimalitosPanel& panel = panels[0];
        QCOMPARE(panel.kind, AnimalitosPanel::Kind::Carousel);
        QCOMPARE(panel.headerImage, QString::fromLatin1(kCarouselHeader));
        QVERIFY(panel.lines.empty());
        const std::vector<CarouselLine> expected{{"10:00 AM", {"", "", "LEO"}, {"12", "34", ""}},
                                                 {"11:00 AM", {"", "", ""}, {"-", "-", "-"}}};
        QCOMPARE(panel.carouselLines, expected);
    }

    void headerImageConfined_data() {
        QTest::addColumn<QString>("lottery");
        QTest::addColumn<QString>("image");
        QTest::newRow("blanks kept") << "La Granjita"
                                     << "assets/image/La Granjita.png";
        QTest::newRow("accents kept") << "Lotería Ñ"
                                      << "assets/image/Lotería Ñ.png";
        QTest::newRow("parent folder") << "../../x" << QString::fromLatin1(kMissingImage);
        QTest::newRow("slash") << "a/b" << QString::fromLatin1(kMissingImage);
        QTest::newRow("backslash") << "a\\b" << QString::fromLatin1(kMissingImage);
        QTest::newRow("two dots inside") << "a..b" << QString::fromLatin1(kMissingImage);
        QTest::newRow("empty") << "" << QString::fromLatin1(kMissingImage);
    }
    void headerImageConfined() {
        QFETCH(QString, lottery);
        QFETCH(QString, image);
        QCOMPARE(panelHeaderImage(lottery), image);
        Json animalitos = Json::object();
        animalitos[toStd(lottery)] = Json::array({"x-y-10:00 AM", "last"});
        const std::vector<AnimalitosPanel> panels = buildAnimalitosPanels(animalitos);
        QCOMPARE(panels.size(), std::size_t(1));
        QCOMPARE(panels[0].headerImage, image);
        QCOMPARE(panels[0].lines.at(0).imagen, image);
    }

    void notAnObject_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("array") << QByteArray("[['1r-A 08:00 AM','x']]");
        QTest::newRow("text") << QByteArray("'x'");
        QTest::newRow("number") << QByteArray("3");
    }
    void notAnObject() {
        QFETCH(QByteArray, value);
        QVERIFY(buildAnimalitosPanels(jsonOf(value)).empty());
    }

    void rebuildsGiveTheSamePanels() {
        const Json animalitos =
            jsonOf("{'A':['1r-X 08:00 AM','y'],'Carrusel Millonario':['1-2-3-4']}");
        const std::vector<AnimalitosPanel> first = buildAnimalitosPanels(animalitos);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(buildAnimalitosPanels(animalitos), first);
    }
};

QTEST_GUILESS_MAIN(TstAnimalitosPanels)
#include "tst_animalitos_panels.moc"
