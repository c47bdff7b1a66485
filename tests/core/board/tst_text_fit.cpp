#include "text_fit.h"

#include <QStringList>
#include <QtTest>

#include <cmath>

using namespace pizarra;

Q_DECLARE_METATYPE(pizarra::TextBox)

namespace {

// A font whose every character is half the size wide (plus spacingEm) and whose lines are 1.25
// times the size high, wrapped greedily between words when the box allows more than one line.
LayOutAt fakeFont(const QString& text, const TextBox& box, double spacingEm = 0) {
    return [text, box, spacingEm](int pixels) {
        const double advance = (0.5 + spacingEm) * pixels;
        const auto widthOf = [advance](const QString& s) { return s.size() * advance; };
        QStringList lines;
        if (box.maxLines <= 1) {
            lines << text;
        } else {
            for (const QString& word : text.split(QLatin1Char(' '))) {
                if (!lines.isEmpty() &&
                    widthOf(lines.last() + QLatin1Char(' ') + word) <= box.width)
                    lines.last() += QLatin1Char(' ') + word;
                else
                    lines << word;
            }
        }
        TextExtent extent;
        for (const QString& line : lines)
            extent.width = std::max(extent.width, widthOf(line));
        extent.lines = static_cast<int>(lines.size());
        extent.height = extent.lines * 1.25 * pixels;
        return extent;
    };
}

const QString sixtyCharacters =
    QStringLiteral("LOTERIA POPULAR DE ANIMALITOS DEL ESTADO BOLIVARIANO MIRANDA");

} // namespace

class TstTextFit : public QObject {
    Q_OBJECT
private slots:
    void oneText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("specified");
        QTest::addColumn<TextBox>("box");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        // 7 characters at 20 px: 70 px wide.
        QTest::newRow("fits at its size")
            << "CABALLO" << 20 << TextBox{200, 0, 1} << 20 << 1 << false;
        QTest::newRow("size below the floor: the floor")
            << "OSO" << 8 << TextBox{200, 0, 1} << 9 << 1 << false;
        // 14 characters: 7 px per size pixel, 100 px wide holds 14 px.
        QTest::newRow("shrinks in one line")
            << "OSO HORMIGUERO" << 20 << TextBox{100, 0, 1} << 14 << 1 << false;
        QTest::newRow("two lines at its size")
            << "OSO HORMIGUERO" << 20 << TextBox{100, 0, 2} << 20 << 2 << false;
        // "HORMIGUERO" alone is 5 px per size pixel: 80 px holds 16 px.
        QTest::newRow("two lines, then shrinks")
            << "OSO HORMIGUERO" << 20 << TextBox{80, 0, 2} << 16 << 2 << false;
        // Two lines of 20 px are 50 px high: the box holds one, so one line at 14 px.
        QTest::newRow("too low for two lines")
            << "OSO HORMIGUERO" << 20 << TextBox{100, 30, 2} << 14 << 1 << false;
        // Two lines of 16 px are 40 px high.
        QTest::newRow("shrunk until two lines fit the height")
            << "OSO HORMIGUERO" << 20 << TextBox{100, 40, 2} << 16 << 2 << false;
        QTest::newRow("exact width") << "ABCD" << 30 << TextBox{40, 0, 1} << 20 << 1 << false;
        QTest::newRow("one word too long for two lines")
            << "HIPOPOTAMOSAURIO" << 20 << TextBox{72, 0, 2} << 9 << 1 << false;
        QTest::newRow("past the floor: cut in one line")
            << sixtyCharacters << 20 << TextBox{50, 0, 1} << 9 << 1 << true;
        QTest::newRow("past the floor: cut in two lines")
            << sixtyCharacters << 20 << TextBox{50, 0, 2} << 9 << 2 << true;
        // A 9 px line is 11.25 px high: 15 px hold one.
        QTest::newRow("past the floor: cut in the lines the height holds")
            << sixtyCharacters << 20 << TextBox{50, 15, 2} << 9 << 1 << true;
        QTest::newRow("two lines at a size between")
            << sixtyCharacters << 30 << TextBox{400, 0, 2} << 26 << 2 << false;
        QTest::newRow("empty text") << "" << 12 << TextBox{10, 0, 1} << 12 << 1 << false;
    }
    void oneText() {
        QFETCH(QString, text);
        QFETCH(int, specified);
        QFETCH(TextBox, box);
        const FittedText fitted =
            fitText(specified, kLegibleFloorPixels, box, {fakeFont(text, box), {}});
        QTEST(fitted.pixels, "pixels");
        QTEST(fitted.lines, "lines");
        QTEST(fitted.elided, "elided");
        // What is not cut fits its box, and one pixel more would not (unless at the size asked).
        if (!fitted.elided) {
            QVERIFY(fitsIn(fakeFont(text, box)(fitted.pixels), box));
            if (fitted.pixels < std::max(specified, kLegibleFloorPixels))
                QVERIFY(!fitsIn(fakeFont(text, box)(fitted.pixels + 1), box));
        }
    }

    void column_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<TextBox>("box");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("elided");
        // "CAPRICORNIO" is 5.5 px per size pixel: 60 px hold 10 px, whatever the order.
        QTest::newRow("zodiac, longest last")
            << QStringList{"TAURO", "SAGITARIO", "CAPRICORNIO"} << TextBox{60, 0, 1} << 10 << false;
        QTest::newRow("zodiac, longest first")
            << QStringList{"CAPRICORNIO", "TAURO", "SAGITARIO"} << TextBox{60, 0, 1} << 10 << false;
        QTest::newRow("all fit at the size asked")
            << QStringList{"123", "456", "789"} << TextBox{60, 0, 1} << 20 << false;
        QTest::newRow("one cut: all at the floor")
            << QStringList{"TAURO", sixtyCharacters} << TextBox{60, 0, 1} << 9 << true;
        QTest::newRow("no text") << QStringList{} << TextBox{60, 0, 1} << 20 << false;
    }
    void column() {
        QFETCH(QStringList, texts);
        QFETCH(TextBox, box);
        std::vector<TextLayouts> layouts;
        for (const QString& text : texts)
            layouts.push_back({fakeFont(text, box), {}});
        const FittedText shared = fitTogether(20, kLegibleFloorPixels, box, layouts);
        QTEST(shared.pixels, "pixels");
        QTEST(shared.elided, "elided");
        // Every text fits at the shared size unless the column is cut.
        for (const QString& text : texts)
            QCOMPARE(fitsIn(fakeFont(text, box)(shared.pixels), box),
                     !shared.elided || text.size() < 20);
    }

    // Values of one kind in cells of different widths (lines of three cells and of two): one
    // size, the largest at which each fits its own cell.
    void acrossCellWidths_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<int>("pixels");
        // "ESCORPIO" is 4 px per size pixel, "ARIES" 2.5.
        QTest::newRow("the narrow cell decides")
            << QStringList{"ARIES", "ESCORPIO"} << QList<double>{100, 48} << 12;
        QTest::newRow("the wide cell holds the long one")
            << QStringList{"ESCORPIO", "ARIES"} << QList<double>{100, 48} << 19;
        QTest::newRow("all fit at the size asked")
            << QStringList{"LEO", "ARIES"} << QList<double>{60, 100} << 20;
        QTest::newRow("no text") << QStringList{} << QList<double>{} << 20;
    }
    void acrossCellWidths() {
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, widths);
        std::vector<BoxedText> boxed;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const TextBox box{widths[i], 0, 1};
            boxed.push_back({box, {fakeFont(texts[i], box), {}}});
        }
        const FittedText shared = fitTogether(20, kLegibleFloorPixels, boxed);
        QTEST(shared.pixels, "pixels");
        QVERIFY(!shared.elided);
        for (const BoxedText& text : boxed)
            QVERIFY(fitsIn(text.layouts.plain(shared.pixels), text.box));
    }

    // Too wide at the floor: the letters closer before the cut, for the whole column.
    void closerLettersBeforeTheCut_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("tight");
        QTest::addColumn<bool>("elided");
        // 48 px: "CAPRICORNIO" is 49.5 px at 9 px, 41.6 px with its letters closer.
        QTest::newRow("fits closer") << QStringList{"CAPRICORNIO"} << 9 << true << false;
        QTest::newRow("fits once shrunk: not closer")
            << QStringList{"TAURO"} << 19 << false << false;
        QTest::newRow("column: all closer")
            << QStringList{"TAURO", "CAPRICORNIO", "LEO"} << 9 << true << false;
        QTest::newRow("too long even closer: cut")
            << QStringList{sixtyCharacters} << 9 << true << true;
    }
    void closerLettersBeforeTheCut() {
        QFETCH(QStringList, texts);
        const TextBox box{48, 0, 1};
        std::vector<TextLayouts> layouts;
        for (const QString& text : texts)
            layouts.push_back({fakeFont(text, box), fakeFont(text, box, kTightLetterSpacingEm)});
        const FittedText fitted = fitTogether(20, kLegibleFloorPixels, box, layouts);
        QTEST(fitted.pixels, "pixels");
        QTEST(fitted.tight, "tight");
        QTEST(fitted.elided, "elided");
    }
};

QTEST_APPLESS_MAIN(TstTextFit)
#include "tst_text_fit.moc"
