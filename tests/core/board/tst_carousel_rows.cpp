/*
 * Checks how a carousel row such as "12-34-LEO-10:00 AM" is cut at its dashes into a time and
 * three letter and digit slots. The data functions fill tables, and Qt Test runs the matching slot
 * once per table row. The row test sends the time found by carouselLine on to carouselTimeText,
 * while the field test calls the two ASCII filters directly. In these cases only a row of exactly
 * four fields fills the slots; other field counts give fixed placeholders.
 */
#include "animalitos_panels.h"

#include <QtTest>

using namespace pizarra;

class TstCarouselRows : public QObject {
    Q_OBJECT
private slots:
    void line_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QStringList>("letras");
        QTest::addColumn<QStringList>("digitos");
        QTest::addColumn<QString>("timeText");

        // Expected when the row doesn't have four fields: blank letters, but a dash in each digit
        // slot. The last field still becomes the time, so "1-2-10:00 pm" gives "10:00 pm".
        const QStringList noLetters{"", "", ""};
        const QStringList noDigits{"-", "-", "-"};
        QTest::newRow("drawn") << "12-34-LEO-10:00 AM"
                               << "10:00 AM" << QStringList{"", "", "LEO"}
                               << QStringList{"12", "34", ""} << "10:00 ";
        QTest::newRow("no '-'") << "10:00 AM"
                                << "10:00 AM" << noLetters << noDigits << "10:00 ";
        QTest::newRow("two fields") << "x-10:00 PM"
                                    << "10:00 PM" << noLetters << noDigits << "10:00 ";
        QTest::newRow("three fields") << "1-2-10:00 pm"
                                      << "10:00 pm" << noLetters << noDigits << "10:00 ";
        QTest::newRow("five fields") << "a-b-c-d-10:00 AM"
                                     << "10:00 AM" << noLetters << noDigits << "10:00 ";
        // Each field is filtered twice: "7B" puts B in the third letter slot and 7 in the third
        // digit slot, while "0 7" closes up to "07".
        QTest::newRow("blank, Ñ and mixed fields")
            << "0 7-Ñ1-7B-9M"
            << "9M" << QStringList{"", "", "B"} << QStringList{"07", "1", "7"} << "9";
        QTest::newRow("accented letters dropped")
            << "Á1-b2é-C3!-10:00"
            << "10:00" << QStringList{"", "b", "C"} << QStringList{"1", "2", "3"} << "10:00";
        QTest::newRow("leading zeros kept")
            << "007-00-ARI-08:00 AM"
            << "08:00 AM" << QStringList{"", "", "ARI"} << QStringList{"007", "00", ""} << "08:00 ";
        // Three dashes make four empty fields, so the digit slots are empty here, whereas the
        // empty row below counts as one field and gets dashes.
        QTest::newRow("empty fields") << "---"
                                      << "" << noLetters << QStringList{"", "", ""} << "";
        QTest::newRow("empty row") << ""
                                   << "" << noLetters << noDigits << "";
        QTest::newRow("non-ASCII digits dropped")
            << QString::fromUtf8("١٢-３-x-1") << "1" << QStringList{"", "", "x"}
            << QStringList{"", "", ""} << "1";
    }
    void line() {
        QFETCH(QString, row);
        QFETCH(QString, hora);
        QFETCH(QStringList, letras);
        QFETCH(QStringList, digitos);
        QFETCH(QString, timeText);
        const CarouselLine line = carouselLine(row);
        QCOMPARE(line.hora, hora);
        // Copied into a QStringList to match the type of the fetched column.
        QCOMPARE(QStringList(line.letras.begin(), line.letras.end()), letras);
        QCOMPARE(QStringList(line.digitos.begin(), line.digitos.end()), digitos);
        QCOMPARE(carouselTimeText(line.hora), timeText);
    }

    void lettersAndDigits_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("digits");
        QTest::newRow("12") << "12"
                            << ""
                            << "12";
        QTest::newRow("LEO") << "LEO"
                             << "LEO"
                             << "";
        QTest::newRow("7B") << "7B"
                            << "B"
                            << "7";
        QTest::newRow("interleaved") << "a1b2Z9"
                                     << "abZ"
                                     << "129";
        QTest::newRow("nothing") << " .,;-ñ"
                                 << ""
                                 << "";
        // Characters just outside the ASCII ranges, such as @ before A and : after 9, catch a
        // bound that is off by one.
        QTest::newRow("edges") << "@AZ[`az{/09:"
                               << "AZaz"
                               << "09";
    }
    void lettersAndDigits() {
        QFETCH(QString, field);
        QFETCH(QString, letters);
        QFETCH(QString, digits);
        QCOMPARE(asciiLetters(field), letters);
        QCOMPARE(asciiDigits(field), digits);
    }
};

QTEST_GUILESS_MAIN(TstCarouselRows)
#include "tst_carousel_rows.moc"
