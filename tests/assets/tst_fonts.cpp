/*
 * Registers the shipped fonts for this process and then asks Qt's font matching what each family
 * name really leads to, in normal and bold weight. "Designer" is expected to lead to the face
 * Fredoka, while Nunito and Poppins lead to faces of their own name. The other slots rely on
 * initTestCase having run first, which Qt Test guarantees.
 */
#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QtTest>

using namespace pizarra;

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerFonts();
        registerFonts(); // a second call changes nothing
    }

    void familiesResolveToTheShippedFaces_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Designer bold") << u"Designer"_qs << u"Fredoka"_qs << true;
        QTest::newRow("Designer") << u"Designer"_qs << u"Fredoka"_qs << false;
        QTest::newRow("Nunito bold") << u"Nunito"_qs << u"Nunito"_qs << true;
        QTest::newRow("Nunito") << u"Nunito"_qs << u"Nunito"_qs << false;
        QTest::newRow("Poppins bold") << u"Poppins"_qs << u"Poppins"_qs << true;
        QTest::newRow("Poppins") << u"Poppins"_qs << u"Poppins"_qs << false;
    }

    void familiesResolveToTheShippedFaces() {
        QFETCH(QString, family);
        QFETCH(QString, face);
        QFETCH(bool, bold);
        QFont font(family, 24);
        font.setBold(bold);
        // QFontInfo describes the font that was matched, not the one asked for, so a fallback
        // shows up here.
        const QFontInfo info(font);
        QCOMPARE(info.family(), face);
        // A real bold face, not one thickened by the renderer.
        QCOMPARE(info.weight(), bold ? int(QFont::Bold) : int(QFont::Normal));

        // The face the renderer picks first (no fallback) carries the Spanish letters.
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Latin);
        QVERIFY(raw.isValid());
        // Case is ignored because a face reached through a substitution can report its name in
        // lower case.
        QCOMPARE(raw.familyName().toLower(), face.toLower());
        // Spanish letters, and letters that only the extended latin subset carries.
        for (const char32_t letter : U"ÑñÁÉÍÓÚáéíóúÜü¿¡ŁŠ") {
            // The loop runs over the literal's whole array, closing zero included, and that zero
            // is no letter to look up.
            if (letter == 0) {
                break;
            }
            // The message gives the code point in hexadecimal, such as d1 for Ñ.
            QVERIFY2(raw.supportsCharacter(letter), qPrintable(QString::number(letter, 16)));
            QVERIFY(QFontMetrics(font).inFontUcs4(letter));
        }
    }

    void shippedFacesAreRegistered() {
        const QStringList families = QFontDatabase::families();
        for (const auto& face : {u"Fredoka"_qs, u"Nunito"_qs, u"Poppins"_qs}) {
            QVERIFY2(families.contains(face), qPrintable(face));
        }
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
