/*
 * Checks the catalog from loadCatalog against fixed expectations, against what pictureFolder
 * answers for the same lottery, and against the picture files in the resources. The _data
 * functions add one row per catalog entry and pass on its index, by which the test slot finds the
 * entry again. Position ties the checks together: place k of a lottery's numbers is compared with
 * place k of standardNumbers() and of the animal table, so the order of the entries matters as
 * much as their content.
 */
#include "animalitos_panels.h"
#include "support_catalog.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace pizarra;

namespace {

// Returns a pointer into the vector passed in, good only while that vector is unchanged, or null
// when no name matches exactly. The first of several equal names would win.
const CatalogLottery* find(const std::vector<CatalogLottery>& catalog, const QString& name) {
    for (const auto& lottery : catalog) {
        if (lottery.name == name) {
            return &lottery;
        }
    }
    return nullptr;
}

// The animals of 0 to 36 and of 00, as boards print them.
const QStringList kStandardAnimals = {
    u"DELFÍN"_qs,   u"BALLENA"_qs, u"CARNERO"_qs, u"TORO"_qs,    u"CIEMPIÉS"_qs, u"ALACRÁN"_qs,
    u"LEÓN"_qs,     u"RANA"_qs,    u"PERICO"_qs,  u"RATÓN"_qs,   u"ÁGUILA"_qs,   u"TIGRE"_qs,
    u"GATO"_qs,     u"CABALLO"_qs, u"MONO"_qs,    u"PALOMA"_qs,  u"ZORRO"_qs,    u"OSO"_qs,
    u"PAVO"_qs,     u"BURRO"_qs,   u"CHIVO"_qs,   u"COCHINO"_qs, u"GALLO"_qs,    u"CAMELLO"_qs,
    u"CEBRA"_qs,    u"IGUANA"_qs,  u"GALLINA"_qs, u"VACA"_qs,    u"PERRO"_qs,    u"ZAMURO"_qs,
    u"ELEFANTE"_qs, u"CAIMÁN"_qs,  u"LAPA"_qs,    u"ARDILLA"_qs, u"PESCADO"_qs,  u"VENADO"_qs,
    u"JIRAFA"_qs,   u"CULEBRA"_qs}; // in standardNumbers() order: 0, 00, 1..36

} // namespace

class CatalogTest : public QObject {
    Q_OBJECT

private:
    // Loaded when the test object is constructed, so it is ready before the _data functions run.
    // No slot changes it, which keeps row indexes and pointers from find() valid.
    std::vector<CatalogLottery> catalog = loadCatalog();

private slots:
    void pictureTableLotteriesAreCatalogued_data() {
        QTest::addColumn<QString>("lottery");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("extension");
        QTest::newRow("Lottorey") << u"Lottorey"_qs
                                  << u"assets/Animalitos/LottoRey/LottoRey70-70/"_qs << u".png"_qs;
        QTest::newRow("La Granjita")
            << u"La Granjita"_qs << u"assets/Animalitos/la-granjita/"_qs << u".png"_qs;
        QTest::newRow("Chance Animalitos")
            << u"Chance Animalitos"_qs
            << u"assets/Animalitos/chance-animalito/chance-animalito70-70/"_qs << u".png"_qs;
        QTest::newRow("Jungla Millonaria")
            << u"Jungla Millonaria"_qs << u"assets/Animalitos/jungla-millonaria/"_qs << u".png"_qs;
        QTest::newRow("Guacharo Activo")
            << u"Guacharo Activo"_qs
            << u"assets/Animalitos/guacharo-activo/guacharo-activo70-70/"_qs << u".png"_qs;
        QTest::newRow("Tropigana")
            << u"Tropigana"_qs << u"assets/Animalitos/tropi_gana/"_qs << u".jpg"_qs;
        QTest::newRow("Selvaplus")
            << u"Selvaplus"_qs << u"assets/Animalitos/selva-plus/selva-plus70-70/"_qs << u".png"_qs;
        QTest::newRow("Fruta Millonaria")
            << u"Fruta Millonaria"_qs
            << u"assets/Animalitos/fruta-millonaria/fruta-millonaria70-70/"_qs << u".png"_qs;
        QTest::newRow("Condor") << u"Condor"_qs
                                << u"assets/Animalitos/Condor/Condor70-70confondo/"_qs
                                << u".png"_qs;
        QTest::newRow("Lotto Activo")
            << u"Lotto Activo"_qs << u"assets/Animalitos/lotto-activo/"_qs << u".png"_qs;
    }

    void pictureTableLotteriesAreCatalogued() {
        QFETCH(QString, lottery);
        QFETCH(QString, folder);
        QFETCH(QString, extension);
        const CatalogLottery* entry = find(catalog, lottery);
        // QVERIFY2 leaves the slot on failure, so a null entry is never dereferenced below.
        QVERIFY2(entry, qPrintable(lottery));
        QCOMPARE(entry->folder, folder);
        QCOMPARE(entry->extension, extension);
        // The board asks for the pictures where the catalog says they are.
        const auto asked = pictureFolder(lottery);
        QVERIFY(asked.has_value());
        QCOMPARE(asked->folder, folder);
        QCOMPARE(asked->extension, extension);
    }

    void catalogHoldsOnlyPictureTableLotteries() {
        QCOMPARE(catalog.size(), size_t(10));
        // The set drops repeats: a lottery entered twice in place of another still makes ten
        // entries but only nine names.
        QSet<QString> names;
        for (const auto& lottery : catalog) {
            QVERIFY2(pictureFolder(lottery.name).has_value(), qPrintable(lottery.name));
            names.insert(lottery.name);
        }
        QCOMPARE(names.size(), 10);
    }

    void everyLotteryDrawsTheStandardNumbers_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < catalog.size(); ++i) {
            QTest::newRow(qPrintable(catalog[i].name)) << int(i);
        }
    }

    void everyLotteryDrawsTheStandardNumbers() {
        QFETCH(int, index);
        const CatalogLottery& lottery = catalog[size_t(index)];
        // Allows no leading zeros apart from 00 itself: 7 and 75 pass, 07 and 000 do not.
        static const QRegularExpression numberForm(u"^(0|00|[1-9][0-9]*)$"_qs);
        QStringList numbers;
        for (const auto& entry : lottery.numbers) {
            QVERIFY2(numberForm.match(entry.number).hasMatch(), qPrintable(entry.number));
            QVERIFY2(!entry.name.isEmpty(), qPrintable(entry.number));
            // Upper-casing must change nothing. QString::toUpper also handles accented letters, so
            // "Delfín" would fail here.
            QCOMPARE(entry.name, entry.name.toUpper());
            numbers << entry.number;
        }
        // A set smaller than the list means that some number occurs twice.
        QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), numbers.size());
        // 0, 00 and then 1..N without a gap, in board order.
        QVERIFY(numbers.size() >= 38);
        QCOMPARE(numbers.mid(0, 38), standardNumbers());
        // 0 and 00 take the first two places, so index k holds the number k - 1: index 38 must be
        // 37, and a list that ends at 75 has its last entry at index 76.
        for (qsizetype k = 38; k < numbers.size(); ++k) {
            QCOMPARE(numbers[k], QString::number(k - 1));
        }
    }

    void animalLotteriesShareTheStandardAnimals_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < catalog.size(); ++i) {
            // Fruta Millonaria draws fruits, so it gets no row. The other rows keep their index in
            // the whole catalog and are not renumbered.
            if (catalog[i].name != u"Fruta Millonaria") {
                QTest::newRow(qPrintable(catalog[i].name)) << int(i);
            }
        }
    }

    void animalLotteriesShareTheStandardAnimals() {
        QFETCH(int, index);
        const CatalogLottery& lottery = catalog[size_t(index)];
        // Guards the indexing below against a list that is too short.
        QVERIFY(lottery.numbers.size() >= 38);
        // Only the first 38 places are compared; what a longer list names after them is left open.
        // Place 1 is the number 00 and must be BALLENA, place 2 is the number 1 and must be
        // CARNERO.
        for (int k = 0; k < 38; ++k) {
            QCOMPARE(lottery.numbers[size_t(k)].name, kStandardAnimals[k]);
        }
    }

    void fruitLotteryDrawsFruits() {
        const CatalogLottery* fruits = find(catalog, u"Fruta Millonaria"_qs);
        QVERIFY(fruits);
        QStringList names;
        for (const auto& entry : fruits->numbers) {
            // Guards against the animal table having been copied into the fruit lottery: a single
            // shared name fails.
            QVERIFY2(!kStandardAnimals.contains(entry.name), qPrintable(entry.name));
            names << entry.name;
        }
        QVERIFY(names.contains(u"GUANABANA"_qs));
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    }

    void guacharoDrawsTheLongList() {
        const CatalogLottery* guacharo = find(catalog, u"Guacharo Activo"_qs);
        QVERIFY(guacharo);
        // Together with the check for gaps in everyLotteryDrawsTheStandardNumbers, a last number
        // of 75 means 77 entries: 0, 00 and 1 to 75.
        QCOMPARE(guacharo->numbers.back().number, u"75"_qs);
        bool hippo = false;
        for (const auto& entry : guacharo->numbers) {
            hippo = hippo || entry.name == u"HIPOPÓTAMO";
        }
        QVERIFY(hippo);
    }

    // No picture lies in a lottery's folder that the catalog does not list, and no listed one is
    // missing: the folder and the catalog describe the same set.
    void folderHoldsExactlyTheCataloguedPictures_data() {
        // Takes over the "index" column and the one row per lottery, the fruit lottery included.
        everyLotteryDrawsTheStandardNumbers_data();
    }

    void folderHoldsExactlyTheCataloguedPictures() {
        QFETCH(int, index);
        const CatalogLottery& lottery = catalog[size_t(index)];
        QStringList expected;
        for (const auto& entry : lottery.numbers) {
            expected << entry.number + lottery.extension;
        }
        // The catalog stores the folder without a leading ":/", which is added here to reach the
        // resources. Files in subfolders are not listed, and a folder that does not exist gives an
        // empty list, which then fails the comparison.
        QStringList present = QDir(u":/"_qs + lottery.folder).entryList(QDir::Files);
        // Both lists are sorted as text by the same rule, so neither the catalog's number order
        // nor the directory's order matters: "10.png" comes before "2.png" on both sides.
        expected.sort();
        present.sort();
        QCOMPARE(present, expected);
    }
};

QTEST_GUILESS_MAIN(CatalogTest)
#include "tst_catalog.moc"
