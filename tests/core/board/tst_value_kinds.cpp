/*
 * Checks how the values shown on the two boards are sorted into times, numbers and words. One test
 * classifies the columns of a single panel; the other two collect the values of a whole board,
 * grouped by kind. In each group the texts and the cell counts are parallel lists, so an entry
 * added to or dropped from one must be matched in the other.
 */
#include "value_kinds.h"

#include <QtTest>

using namespace pizarra;

Q_DECLARE_METATYPE(std::vector<pizarra::ValueKind>)

namespace {

// The single-column flag is derived from the name, so the lottery name a test picks also decides
// how its panel is laid out.
LoteriaPanel panelOf(const QString& name, std::vector<QStringList> lines) {
    LoteriaPanel panel;
    panel.name = name;
    panel.singleColumn = isSingleColumnLottery(name);
    panel.lines = std::move(lines);
    return panel;
}

constexpr ValueKind T = ValueKind::Time;
constexpr ValueKind N = ValueKind::Number;
constexpr ValueKind W = ValueKind::Word;

} // namespace

class TstValueKinds : public QObject {
    Q_OBJECT
private slots:
    // A column holds words when any of its values has a letter, whatever its position.
    void loteriaColumns_data() {
        QTest::addColumn<std::vector<QStringList>>("lines");
        QTest::addColumn<std::vector<ValueKind>>("kinds");
        QTest::newRow("triples") << std::vector<QStringList>{{"09:00 AM", "123", "456"}}
                                 << std::vector<ValueKind>{T, N, N};
        // The kind belongs to the column, not to the value: LEO makes the third column words even
        // though a dash follows it, while a dash beside 123 leaves the second one numbers.
        QTest::newRow("triple and sign")
            << std::vector<QStringList>{{"09:00 AM", "123", "LEO"}, {"10:00 AM", "-", "-"}}
            << std::vector<ValueKind>{T, N, W};
        QTest::newRow("a sign further down")
            << std::vector<QStringList>{{"09:00 AM", "-", "-"}, {"10:00 AM", "7", "ESCORPIÓN"}}
            << std::vector<ValueKind>{T, N, W};
        // The only letter lies outside ASCII, so a check limited to A to Z would take this column
        // for numbers.
        QTest::newRow("accented letters only")
            << std::vector<QStringList>{{"09:00 AM", "Ñ"}} << std::vector<ValueKind>{T, W};
        QTest::newRow("single column, numbers")
            << std::vector<QStringList>{{"09:00 AM", "12"}} << std::vector<ValueKind>{T, N};
        QTest::newRow("no lines") << std::vector<QStringList>{} << std::vector<ValueKind>{};
    }
    void loteriaColumns() {
        QFETCH(std::vector<QStringList>, lines);
        QTEST(loteriaColumnKinds(panelOf(QStringLiteral("TRIPLE CARACAS"), lines)), "kinds");
    }

    // Every shown value by kind, with the cells of its line; the lower panel under a tall
    // single-column lottery is never seen and is left out.
    void loteriaBoard() {
        PairPage first{panelOf(QStringLiteral("TRIPLE ZULIA"), {{"09:00", "123", "456"}}),
                       panelOf(QStringLiteral("ZODIACO DEL ZULIA"), {{"09:00", "789", "LEO"}})};
        // The upper panel is the single-column one, so 11:00, 999 and 000 from the lower panel
        // must appear in none of the lists below.
        PairPage tall{panelOf(QStringLiteral("ÑAPA GANA"), {{"10:00", "7"}}),
                      panelOf(QStringLiteral("SUPER GANA"), {{"11:00", "999", "000"}})};
        // The same lottery name as the hidden panel, now in the upper place, is counted: being
        // left out depends on position, not on the name.
        PairPage alone{panelOf(QStringLiteral("SUPER GANA"), {{"11:00", "321", "654"}}),
                       std::nullopt};
        const BoardValues values = loteriaValues({first, tall, alone});
        const auto& time = values.kinds[std::size_t(ValueKind::Time)];
        const auto& number = values.kinds[std::size_t(ValueKind::Number)];
        const auto& word = values.kinds[std::size_t(ValueKind::Word)];
        QCOMPARE(time.texts, (QStringList{"09:00", "09:00", "10:00", "11:00"}));
        // Each entry is the cell count of the line its text came from; the 2 belongs to 10:00,
        // whose line holds only a time and a number.
        QCOMPARE(time.cells, (QList<int>{3, 3, 2, 3}));
        QCOMPARE(number.texts, (QStringList{"123", "456", "789", "7", "321", "654"}));
        QCOMPARE(number.cells, (QList<int>{3, 3, 3, 2, 3, 3}));
        QCOMPARE(word.texts, QStringList{"LEO"});
        QCOMPARE(word.cells, QList<int>{3});
        QVERIFY(!values.smallWords);
    }

    // The ordinary panels' times as shown, numbers and names; the carousel panel is left out.
    void animalitosBoard_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("smallWords");
        QTest::newRow("ordinary name") << "CABALLO " << false;
        // Only this exact spelling, capitals and accent included, sets the flag; the next row
        // differs in case alone and leaves it unset.
        QTest::newRow("a name drawn smaller") << "HIPOPÓTAMO" << true;
        QTest::newRow("not exactly it") << "Hipopótamo" << false;
    }
    void animalitosBoard() {
        QFETCH(QString, name);
        AnimalitosPanel ordinary;
        ordinary.name = QStringLiteral("La Granjita");
        // A line holds time, number, name and picture file. The second has an empty name, which
        // still yields a word entry, and the picture file is expected in none of the lists.
        ordinary.lines = {{"09:00 AM", "12", name, "a.png"}, {"10:00 PM", "-", "", "b.png"}};
        AnimalitosPanel carousel;
        carousel.kind = AnimalitosPanel::Kind::Carousel;
        // The carousel panel comes first on the board, so any value wrongly taken from it would
        // shift the lists compared below.
        carousel.carouselLines = {CarouselLine{"09:00 AM", {"", "", "LEO"}, {"12", "34", ""}}};
        const BoardValues values = animalitosValues({carousel, ordinary});
        // The AM or PM mark is dropped but the blank before it stays, so the measured text is the
        // one shown.
        QCOMPARE(values.kinds[std::size_t(ValueKind::Time)].texts,
                 (QStringList{"09:00 ", "10:00 "}));
        QCOMPARE(values.kinds[std::size_t(ValueKind::Number)].texts, (QStringList{"12", "-"}));
        QCOMPARE(values.kinds[std::size_t(ValueKind::Word)].texts, (QStringList{name, ""}));
        QCOMPARE(values.kinds[std::size_t(ValueKind::Word)].cells, (QList<int>{3, 3}));
        QTEST(values.smallWords, "smallWords");
    }
};

QTEST_APPLESS_MAIN(TstValueKinds)
#include "tst_value_kinds.moc"
