#include "fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QtTest>

using namespace pizarra;

// The screens' own texts, set in each shipped family: every letter must come from the shipped
// face itself, never from a fallback font that the font engine picks for a missing glyph.
class TstFontRendering : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerFonts(); }

    void textsUseTheShippedFace_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        const struct {
            const char* family;
            const char* face;
        } families[] = {{"Designer", "Fredoka"}, {"Nunito", "Nunito"}, {"Poppins", "Poppins"}};
        for (const auto& f : families) {
            for (const bool bold : {false, true}) {
                for (const QString& text : {u"RESULTADOS DE LOTERÍAS"_qs, u"ÑAPA GANA"_qs}) {
                    QTest::addRow("%s%s: %s", f.family, bold ? " bold" : "", qPrintable(text))
                        << QString::fromLatin1(f.family) << QString::fromLatin1(f.face) << bold
                        << text;
                }
            }
        }
    }

    void textsUseTheShippedFace() {
        QFETCH(QString, family);
        QFETCH(QString, face);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFont font(family, 40);
        font.setBold(bold);
        font.setStyleStrategy(QFont::NoFontMerging); // a missing glyph must show, not be borrowed
        QCOMPARE(QFontInfo(font).family(), face);

        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), face);
        QCOMPARE(raw.weight(), bold ? int(QFont::Bold) : int(QFont::Normal));
        for (const QChar letter : text)
            QVERIFY2(raw.supportsCharacter(letter), qPrintable(QString(letter)));

        // Laid out as the screens lay text out: every run in the shipped face.
        font.setStyleStrategy(QFont::PreferDefault);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : runs) {
            // A face reached through a substitution ("Designer") reports its name in lower case.
            QCOMPARE(run.rawFont().familyName().toLower(), face.toLower());
            for (const quint32 index : run.glyphIndexes())
                QVERIFY(index != 0); // glyph 0 is the "missing letter" box
            glyphs += run.glyphIndexes().size();
        }
        QCOMPARE(glyphs, text.size());

        // And it draws: ink across the width the layout gave, in the colour asked for.
        const QRectF bounds = layout.boundingRect();
        QImage image(bounds.size().toSize() + QSize(8, 8), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            layout.draw(&painter, QPointF(4, 4));
        }
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY(right > left);
        QVERIFY2(right - left > bounds.width() * 0.8, qPrintable(QString::number(right - left)));
    }

    // Pictures and symbols in a service's text draw real glyphs (glyph 0 is the empty box), the
    // pictures in colour, in every family of the screens.
    void picturesAndSymbolsDraw_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        for (const char* family : {"Nunito", "Poppins", "Designer"}) {
            QTest::addRow("%s: rooster and star", family)
                << QString::fromLatin1(family) << u"GRANJITA 🐓 ★"_qs;
            QTest::addRow("%s: ball, horse, clover", family)
                << QString::fromLatin1(family) << u"⚽ ♞ ☘ LOTTO"_qs;
        }
    }
    void picturesAndSymbolsDraw() {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFont font(family);
        font.setPixelSize(40);
        font.setBold(true);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QSet<QString> faces;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            faces.insert(run.rawFont().familyName());
            for (const quint32 index : run.glyphIndexes())
                QVERIFY2(index != 0, qPrintable(run.rawFont().familyName()));
        }
        QVERIFY2(faces.contains(u"Noto Color Emoji"_qs), qPrintable(faces.values().join(u", ")));

        // Drawn in black, the picture brings colours of its own.
        QImage image(layout.boundingRect().size().toSize() + QSize(8, 8), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            layout.draw(&painter, QPointF(4, 4));
        }
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                coloured += c.hsvSaturation() > 100 && c.value() > 60;
            }
        }
        QVERIFY2(coloured > 50, qPrintable(QString::number(coloured)));
    }

    // The same text in two families draws two different pictures: the families are not one
    // fallback face under three names.
    void familiesDrawDifferently() {
        auto draw = [](const QString& family) {
            QImage image(900, 80, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(QFont(family, 36));
            painter.drawText(image.rect(), Qt::AlignCenter, u"RESULTADOS DE LOTERÍAS"_qs);
            return image;
        };
        const QImage designer = draw(u"Designer"_qs);
        const QImage nunito = draw(u"Nunito"_qs);
        const QImage poppins = draw(u"Poppins"_qs);
        QVERIFY(designer != nunito);
        QVERIFY(nunito != poppins);
        QVERIFY(designer != poppins);
    }
};

QTEST_MAIN(TstFontRendering)
#include "tst_font_rendering.moc"
