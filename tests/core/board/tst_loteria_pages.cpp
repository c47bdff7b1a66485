/*
 * Checks how a JSON list of lottery tables becomes pages of one or two panels, and how each panel
 * gets its logo, sizes, headers and text lines. The page tests build their input with loteriaOf or
 * jsonOf, pass it to buildLoteriaPages and compare names or panel fields; the others call the
 * helpers for logos, headers and cell text directly. Document order matters throughout: names are
 * paired across array elements, and a column's position decides whether it is shown. The fixtures
 * therefore need a Json type that keeps object keys in insertion order.
 */
#include "asset_paths.h"
#include "loteria_pages.h"

#include <QtTest>

using namespace pizarra;

namespace {

// JSON written with single quotes, which keeps the cases readable.
Json jsonOf(QByteArray text) {
    // The argument is taken by value because replace edits it in place. Every apostrophe turns
    // into a double quote, so a case can't contain one inside its text.
    return Json::parse(text.replace('\'', '"').toStdString());
}

// Pages as "upper|lower" ("upper|" when there is no lower panel).
QStringList pageNames(const std::vector<PairPage>& pages) {
    QStringList names;
    for (const PairPage& page : pages)
        names << page.upper.name + QLatin1Char('|') + (page.lower ? page.lower->name : QString());
    return names;
}

// A loteria list from element descriptions like "A,B|C": elements split at "|", names at ",",
// each with a small ordinary table.
Json loteriaOf(const QString& description) {
    Json loteria = Json::array();
    // Splitting an empty string would still yield one empty part, and so an array holding one
    // empty object instead of an empty array.
    if (description.isEmpty())
        return loteria;
    for (const QString& element : description.split(QLatin1Char('|'))) {
        Json object = Json::object();
        // Skipping empty names lets "," describe an element without lotteries. A name repeated
        // within one element would overwrite the earlier entry, so duplicates need separate
        // elements, as in "A|A".
        for (const QString& name : element.split(QLatin1Char(','), Qt::SkipEmptyParts))
            object[toStd(name)] = jsonOf("{'Horario':['1:00 PM'],'A':['1'],'B':['2']}");
        loteria.push_back(object);
    }
    return loteria;
}

const QString kNapa = QStringLiteral("ÑAPA GANA");

} // namespace

class TstLoteriaPages : public QObject {
    Q_OBJECT
private slots:
    void pairing_data() {
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one empty object") << "," << QStringList{};
        QTest::newRow("(A, B)") << "A,B" << QStringList{"A|B"};
        // Pairs ignore element borders: the names run A, B, C, D in sequence, and B from the
        // second element joins A from the first.
        QTest::newRow("(A), (B, C), (D)") << "A|B,C|D" << QStringList{"A|B", "C|D"};
        // An unpaired last name gets no page, so C is dropped.
        QTest::newRow("A, B, C") << "A,B,C" << QStringList{"A|B"};
        QTest::newRow("one, two, one members") << "A|B,C|D" << QStringList{"A|B", "C|D"};
        // ÑAPA GANA in second place yields two pages: first the reversed pair, then X alone.
        QTest::newRow("X then ÑAPA GANA") << "X," + kNapa << QStringList{kNapa + "|X", "X|"};
        // X and ÑAPA GANA form the first pair although they come from different elements; Y is
        // left unpaired and disappears.
        QTest::newRow("X then ÑAPA GANA across elements")
            << "X|" + kNapa + ",Y" << QStringList{kNapa + "|X", "X|"};
        // A single-column lottery is not shown as a lower panel. EL TERMINALITO in second place is
        // left out and, unlike ÑAPA GANA, gets no page of its own.
        QTest::newRow("X then EL TERMINALITO") << "X,EL TERMINALITO" << QStringList{"X|"};
        QTest::newRow("ÑAPA GANA then X") << kNapa + ",X" << QStringList{kNapa + "|X"};
        QTest::newRow("EL TERMINALITO then X")
            << "EL TERMINALITO,X" << QStringList{"EL TERMINALITO|X"};
        // Reversing this pair would again put a single-column lottery below, so both pages have an
        // upper panel only.
        QTest::newRow("ÑAPA GANA twice")
            << kNapa + "|" + kNapa << QStringList{kNapa + "|", kNapa + "|"};
        QTest::newRow("EL TERMINALITO then ÑAPA GANA")
            << "EL TERMINALITO," + kNapa << QStringList{kNapa + "|", "EL TERMINALITO|"};
        QTest::newRow("other case is not special") << "X,ñapa gana" << QStringList{"X|ñapa gana"};
        // Ñ takes two bytes in UTF-8, and reading them as Latin-1 gives two other characters. The
        // name then no longer matches and pairs like an ordinary one.
        QTest::newRow("ÑAPA GANA read as Latin-1 is not special")
            << "X," + QString::fromLatin1(kNapa.toUtf8())
            << QStringList{"X|" + QString::fromLatin1(kNapa.toUtf8())};
    }
    void pairing() {
        QFETCH(QString, elements);
        QFETCH(QStringList, pages);
        QCOMPARE(pageNames(buildLoteriaPages(loteriaOf(elements))), pages);
    }

    void elementsThatAreNotObjects() {
        Json loteria = loteriaOf("A|B");
        loteria.insert(loteria.begin(), Json(5));
        // After the first insertion the list is 5, A, B, so this offset puts the text between A
        // and B; pairing has to reach across it.
        loteria.insert(loteria.begin() + 2, Json("x"));
        loteria.push_back(nullptr);
        // Wraps an object with two usable names in another array: entering it would add a page
        // "C|D".
        loteria.push_back(Json::array({loteriaOf("C,D")[0]}));
        QCOMPARE(pageNames(buildLoteriaPages(loteria)), QStringList{"A|B"});
    }

    void notAnArray_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("object") << QByteArray("{'A':{'Horario':[]},'B':{'Horario':[]}}");
        QTest::newRow("text") << QByteArray("'A'");
    }
    void notAnArray() {
        QFETCH(QByteArray, value);
        QVERIFY(buildLoteriaPages(jsonOf(value)).empty());
    }

    void logoTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("logo");
        QTest::newRow("TRIPLE CALIENTE") << "TRIPLE CALIENTE" << 0;
        QTest::newRow("SIGNO CALIENTE") << "SIGNO CALIENTE" << 0;
        QTest::newRow("TRIPLE CARACAS") << "TRIPLE CARACAS" << 1;
        QTest::newRow("TRIPLE ZODIACAL CARACAS") << "TRIPLE ZODIACAL CARACAS" << 1;
        QTest::newRow("CHANCE EN LÍNEA") << "CHANCE EN LÍNEA" << 2;
        QTest::newRow("CHANCE ASTRAL") << "CHANCE ASTRAL" << 2;
        QTest::newRow("TRIPLE TÁCHIRA") << "TRIPLE TÁCHIRA" << 3;
        QTest::newRow("TÁCHIRA ZODIACAL") << "TÁCHIRA ZODIACAL" << 3;
        QTest::newRow("TRIPLE ZAMORANO") << "TRIPLE ZAMORANO" << 4;
        QTest::newRow("ASTRO ZAMORANO") << "ASTRO ZAMORANO" << 4;
        QTest::newRow("TRIPLE ZULIA") << "TRIPLE ZULIA" << 5;
        QTest::newRow("ZODIACO DEL ZULIA") << "ZODIACO DEL ZULIA" << 5;
        QTest::newRow("EL TERMINALITO") << "EL TERMINALITO" << 6;
        QTest::newRow("SUPER GANA") << "SUPER GANA" << 7;
        QTest::newRow("ÑAPA GANA") << "ÑAPA GANA" << 8;
        QTest::newRow("TRIPLE GANA") << "TRIPLE GANA" << 9;
        // Number 0 is both the logo of the two CALIENTE names and the fallback for a name without
        // an exact match, accents and case included.
        QTest::newRow("unknown") << "LOTO MAGICO" << 0;
        QTest::newRow("without accent") << "TRIPLE TACHIRA" << 0;
        QTest::newRow("lower case") << "triple gana" << 0;
    }
    void logoTable() {
        QFETCH(QString, name);
        QFETCH(int, logo);
        QCOMPARE(logoNumber(name), logo);
        QCOMPARE(lotteryLogo(logo), QStringLiteral("assets/loteria/%1.png").arg(logo));
    }

    void logoPathsOutOfRange() {
        QCOMPARE(lotteryLogo(-1), QString::fromLatin1(kMissingImage));
        QCOMPARE(lotteryLogo(10), QString::fromLatin1(kMissingImage));
    }

    // Name-dependent look of both panels of one page.
    void pageLook_data() {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<int>("logo");
        QTest::addColumn<double>("upperTitle");
        QTest::addColumn<double>("lowerTitle");
        QTest::addColumn<double>("lowerLogoWidth");
        // The lower panel takes the upper one's logo number. This lower name and ZODIACO DEL ZULIA
        // get title divisor 70 and logo width divisor 20 when below, against 50 and 30 for the
        // other lower names here.
        QTest::newRow("TRIPLE CARACAS over TRIPLE ZODIACAL CARACAS")
            << "TRIPLE CARACAS"
            << "TRIPLE ZODIACAL CARACAS" << 1 << 50.0 << 70.0 << 20.0;
        QTest::newRow("TRIPLE ZULIA over ZODIACO DEL ZULIA")
            << "TRIPLE ZULIA"
            << "ZODIACO DEL ZULIA" << 5 << 50.0 << 70.0 << 20.0;
        // Position matters too: as an upper panel the same name gets title divisor 60 and keeps
        // logo width divisor 30.
        QTest::newRow("zodiac as upper") << "ZODIACO DEL ZULIA"
                                         << "TRIPLE ZULIA" << 5 << 60.0 << 50.0 << 30.0;
        QTest::newRow("TRIPLE TÁCHIRA over TÁCHIRA ZODIACAL")
            << "TRIPLE TÁCHIRA"
            << "TÁCHIRA ZODIACAL" << 3 << 50.0 << 50.0 << 30.0;
        QTest::newRow("unknown upper") << "LOTO MAGICO"
                                       << "SUPER GANA" << 0 << 50.0 << 50.0 << 30.0;
        QTest::newRow("lower's own logo is not used") << "SUPER GANA"
                                                      << "TRIPLE GANA" << 7 << 50.0 << 50.0 << 30.0;
    }
    void pageLook() {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(int, logo);
        QFETCH(double, upperTitle);
        QFETCH(double, lowerTitle);
        QFETCH(double, lowerLogoWidth);
        const std::vector<PairPage> pages = buildLoteriaPages(loteriaOf(upper + "," + lower));
        // QCOMPARE leaves the function on failure, so pages[0] is not read from an empty vector.
        // It also needs both sides to have the same type, hence std::size_t.
        QCOMPARE(pages.size(), std::size_t(1));
        const PairPage& page = pages[0];
        // Must come before the page.lower accesses below, since a page may have no lower panel.
        QVERIFY(page.lower);
        QCOMPARE(page.upper.logo, logo);
        QCOMPARE(page.lower->logo, logo);
        QCOMPARE(page.upper.titleDivisor, upperTitle);
        QCOMPARE(page.upper.logoWidthDivisor, 30.0);
        QCOMPARE(page.lower->titleDivisor, lowerTitle);
        QCOMPARE(page.lower->logoWidthDivisor, lowerLogoWidth);
        QVERIFY(!page.upper.singleColumn);
    }

    void napaGanaSecondGivesTwoPages() {
        // The table of ÑAPA GANA lists V before Horario, yet its line must begin with the time.
        // The number 12 and the text 'ARI' both end up as cell text.
        const Json loteria = jsonOf("[{'TRIPLE GANA':{'Horario':['1:00 PM'],'A':[12],'B':['ARI']},"
                                    "'ÑAPA GANA':{'V':['7'],'Horario':['1:00 PM']}}]");
        const std::vector<PairPage> pages = buildLoteriaPages(loteria);
        QCOMPARE(pages.size(), std::size_t(2));

        const PairPage& reversed = pages[0];
        QCOMPARE(reversed.upper.name, kNapa);
        QVERIFY(reversed.upper.singleColumn);
        QCOMPARE(reversed.upper.logo, 8);
        QCOMPARE(reversed.upper.headers, QStringList({"Hora", "V"}));
        QCOMPARE(reversed.upper.lines, (std::vector<QStringList>{{"1:00 PM", "7"}}));
        QVERIFY(reversed.lower);
        QCOMPARE(reversed.lower->name, QStringLiteral("TRIPLE GANA"));
        // TRIPLE GANA shows 8 here because it sits below ÑAPA GANA; on the next page, where it is
        // the upper panel, it has its own 9.
        QCOMPARE(reversed.lower->logo, 8);
        QCOMPARE(reversed.lower->lines, (std::vector<QStringList>{{"1:00 PM", "12", "ARI"}}));

        const PairPage& documentOrder = pages[1];
        QCOMPARE(documentOrder.upper.name, QStringLiteral("TRIPLE GANA"));
        QCOMPARE(documentOrder.upper.logo, 9);
        QVERIFY(!documentOrder.lower);
    }

    void panelContent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("lines");
        QTest::newRow("Horario, P, Q")
            << "TRIPLE CARACAS"
            << QByteArray("{'Horario':['1:00 PM','4:30 PM'],'P':['123','456'],'Q':['ARI','TAU']}")
            << QStringList{"Hora", "P", "Q"}
            << QList<QStringList>{{"1:00 PM", "123", "ARI"}, {"4:30 PM", "456", "TAU"}};
        // In a single-column lottery the first column supplies the value, and the time is found by
        // the name Horario even though it comes second.
        QTest::newRow("ÑAPA GANA: V, Horario")
            << kNapa << QByteArray("{'V':['05','17'],'Horario':['1:00 PM','4:00 PM']}")
            << QStringList{"Hora", "V"} << QList<QStringList>{{"1:00 PM", "05"}, {"4:00 PM", "17"}};
        QTest::newRow("EL TERMINALITO: V, Horario")
            << "EL TERMINALITO" << QByteArray("{'Terminal':['5'],'Horario':['8:00 PM']}")
            << QStringList{"Hora", "Terminal"} << QList<QStringList>{{"8:00 PM", "5"}};
        QTest::newRow("numbers in cells")
            << "X" << QByteArray("{'Horario':[1300,'4:00 PM'],'P':[7,0.5],'Q':[-3,12.0]}")
            << QStringList{"Hora", "P", "Q"}
            << QList<QStringList>{{"1300", "7", "-3"}, {"4:00 PM", "0.5", "12"}};
        QTest::newRow("no draws yet") << "X" << QByteArray("{'Horario':[],'P':[],'Q':[]}")
                                      << QStringList{"Hora", "P", "Q"} << QList<QStringList>{};
        // For two columns the header takes the first name, while an ordinary lottery's cell comes
        // from the second column: the 9 belongs to P but stands under Horario.
        QTest::newRow("ordinary with two columns, Horario first")
            << "X" << QByteArray("{'Horario':['1:00 PM'],'P':['9']}")
            << QStringList{"Hora", "Horario"} << QList<QStringList>{{"1:00 PM", "9"}};
        // Here the second column is Horario itself, so the time appears in both cells.
        QTest::newRow("ordinary with two columns, Horario second")
            << "X" << QByteArray("{'P':['9'],'Horario':['1:00 PM']}") << QStringList{"Hora", "P"}
            << QList<QStringList>{{"1:00 PM", "1:00 PM"}};
        // With three columns the headers come from positions two and three, but the first value
        // still comes from V because of the lottery's name.
        QTest::newRow("single-column name with three columns")
            << kNapa << QByteArray("{'V':['1'],'Horario':['1:00 PM'],'W':['2']}")
            << QStringList{"Hora", "Horario", "W"} << QList<QStringList>{{"1:00 PM", "1", "2"}};
        QTest::newRow("four columns: the fourth is never shown")
            << "X" << QByteArray("{'Horario':['1'],'P':['2'],'Q':['3'],'R':['4']}")
            << QStringList{"Hora", "P", "Q"} << QList<QStringList>{{"1", "2", "3"}};
        // Horario sets the number of lines; missing cells in shorter columns become empty text, so
        // three times give three lines.
        QTest::newRow("value column shorter than Horario")
            << "X" << QByteArray("{'Horario':['1','2','3'],'P':['a'],'Q':[]}")
            << QStringList{"Hora", "P", "Q"}
            << QList<QStringList>{{"1", "a", ""}, {"2", "", ""}, {"3", "", ""}};
        QTest::newRow("value column not an array")
            << "X" << QByteArray("{'Horario':['1'],'P':'a','Q':{'x':1}}")
            << QStringList{"Hora", "P", "Q"} << QList<QStringList>{{"1", "", ""}};
        // A null in Horario still counts as a draw: the line is there with an empty time.
        QTest::newRow("cells of other types")
            << "X" << QByteArray("{'Horario':[null],'P':[true],'Q':[['1']]}")
            << QStringList{"Hora", "P", "Q"} << QList<QStringList>{{"", "", ""}};
        QTest::newRow("Horario not an array")
            << "X" << QByteArray("{'Horario':'1:00 PM','P':['1'],'Q':['2']}")
            << QStringList{"Hora", "P", "Q"} << QList<QStringList>{};
        QTest::newRow("no Horario") << "X" << QByteArray("{'P':['1'],'Q':['2'],'R':['3']}")
                                    << QStringList{"Hora", "Q", "R"} << QList<QStringList>{};
        // One time is present, but a table needs at least two columns before it yields lines.
        QTest::newRow("one column") << "X" << QByteArray("{'Horario':['1:00 PM']}")
                                    << QStringList{"Hora"} << QList<QStringList>{};
        QTest::newRow("empty table")
            << "X" << QByteArray("{}") << QStringList{"Hora"} << QList<QStringList>{};
        QTest::newRow("table is an array")
            << "X" << QByteArray("[['1:00 PM']]") << QStringList{"Hora"} << QList<QStringList>{};
        QTest::newRow("table is null")
            << "X" << QByteArray("null") << QStringList{"Hora"} << QList<QStringList>{};
        QTest::newRow("table is a text")
            << kNapa << QByteArray("'x'") << QStringList{"Hora"} << QList<QStringList>{};
    }
    void panelContent() {
        QFETCH(QString, name);
        QFETCH(QByteArray, table);
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, lines);
        Json element = Json::object();
        element[toStd(name)] = jsonOf(table);
        // A lottery without a partner gets no page, so a second, ordinary name is added after the
        // tested one, which thus becomes the upper panel.
        element["OTRA"] = jsonOf("{'Horario':[],'A':[],'B':[]}");
        const std::vector<PairPage> pages = buildLoteriaPages(Json::array({element}));
        QCOMPARE(pages.size(), std::size_t(1));
        const LoteriaPanel& panel = pages[0].upper;
        QCOMPARE(panel.name, name);
        QCOMPARE(panel.headers, headers);
        QCOMPARE(panel.lines, std::vector<QStringList>(lines.begin(), lines.end()));
    }

    void lowerWithMoreDraws() {
        const Json loteria = jsonOf(
            "[{'TRIPLE ZULIA':{'Horario':['12:45 PM'],'A':['111'],'B':['222']}},"
            "{'ZODIACO DEL ZULIA':{'Horario':['12:45 PM','4:45 PM','7:05 PM'],'A':['1','2','3'],"
            "'Signo':['LEO','ARI','TAU']}}]");
        const std::vector<PairPage> pages = buildLoteriaPages(loteria);
        QCOMPARE(pages.size(), std::size_t(1));
        // Each panel follows its own Horario: the single upper line doesn't cut the three lower
        // ones.
        QCOMPARE(pages[0].upper.lines, (std::vector<QStringList>{{"12:45 PM", "111", "222"}}));
        QVERIFY(pages[0].lower);
        QCOMPARE(pages[0].lower->headers, QStringList({"Hora", "A", "Signo"}));
        QCOMPARE(pages[0].lower->lines,
                 (std::vector<QStringList>{
                     {"12:45 PM", "1", "LEO"}, {"4:45 PM", "2", "ARI"}, {"7:05 PM", "3", "TAU"}}));
    }

    void cellTexts_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QByteArray("' 07 '") << " 07 ";
        QTest::newRow("accented text") << QByteArray("'ÑAPA'") << "ÑAPA";
        QTest::newRow("integer") << QByteArray("123") << "123";
        QTest::newRow("zero") << QByteArray("0") << "0";
        QTest::newRow("negative") << QByteArray("-45") << "-45";
        // This is 2^64 - 1, beyond a signed 64-bit integer and not exactly representable as a
        // double, so it must be converted as an unsigned integer.
        QTest::newRow("largest unsigned")
            << QByteArray("18446744073709551615") << "18446744073709551615";
        QTest::newRow("smallest integer")
            << QByteArray("-9223372036854775808") << "-9223372036854775808";
        QTest::newRow("fraction") << QByteArray("0.5") << "0.5";
        QTest::newRow("shortest") << QByteArray("0.1") << "0.1";
        QTest::newRow("whole float") << QByteArray("12.0") << "12";
        // 1e21 parses as a floating-point number, and its text must be a one with 21 zeros, not
        // the exponent form.
        QTest::newRow("exponent written out") << QByteArray("1e21") << "1000000000000000000000";
        QTest::newRow("small exponent written out") << QByteArray("1.5e-7") << "0.00000015";
        QTest::newRow("negative fraction") << QByteArray("-2.25") << "-2.25";
        QTest::newRow("true") << QByteArray("true") << "";
        QTest::newRow("null") << QByteArray("null") << "";
        QTest::newRow("array") << QByteArray("[1]") << "";
        QTest::newRow("object") << QByteArray("{'a':1}") << "";
    }
    void cellTexts() {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QCOMPARE(cellText(jsonOf(value)), text);
    }

    void nonFiniteNumbersGiveEmptyText() {
        // JSON text can't express infinity or NaN, so these values are built directly instead of
        // through jsonOf.
        QCOMPARE(cellText(Json(std::numeric_limits<double>::infinity())), QString());
        QCOMPARE(cellText(Json(std::numeric_limits<double>::quiet_NaN())), QString());
    }

    void columnHeaderRule_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("three") << 3 << QStringList{"Horario", "P", "Q"}
                               << QStringList{"Hora", "P", "Q"};
        QTest::newRow("two") << 2 << QStringList{"V", "Horario"} << QStringList{"Hora", "V"};
        QTest::newRow("four") << 4 << QStringList{"Horario", "P", "Q", "R"}
                              << QStringList{"Hora", "P", "Q"};
        QTest::newRow("one") << 1 << QStringList{"Horario"} << QStringList{"Hora"};
        QTest::newRow("none") << 0 << QStringList{} << QStringList{"Hora"};
        // A count of 3 asks for the second and third names; only P exists, so the header list ends
        // there.
        QTest::newRow("count beyond the names")
            << 3 << QStringList{"Horario", "P"} << QStringList{"Hora", "P"};
    }
    void columnHeaderRule() {
        QFETCH(int, count);
        QFETCH(QStringList, names);
        QFETCH(QStringList, headers);
        QCOMPARE(columnHeaders(count, names), headers);
    }

    void singleColumnNames() {
        QVERIFY(isSingleColumnLottery(QStringLiteral("EL TERMINALITO")));
        QVERIFY(isSingleColumnLottery(kNapa));
        // The match is exact: a missing tilde or different capitals make the name ordinary.
        QVERIFY(!isSingleColumnLottery(QStringLiteral("NAPA GANA")));
        QVERIFY(!isSingleColumnLottery(QStringLiteral("El Terminalito")));
    }

    void rebuildsGiveTheSamePages() {
        // The names run A, B, C, ÑAPA GANA, D, EL TERMINALITO, E. They give A over B, ÑAPA GANA
        // over C, C alone and D alone, while the unpaired E is dropped: four pages.
        const Json loteria = loteriaOf("A,B|C," + kNapa + "|D,EL TERMINALITO|E");
        const std::vector<PairPage> first = buildLoteriaPages(loteria);
        QCOMPARE(first.size(), std::size_t(4));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(buildLoteriaPages(loteria), first);
    }
};

QTEST_GUILESS_MAIN(TstLoteriaPages)
#include "tst_loteria_pages.moc"
