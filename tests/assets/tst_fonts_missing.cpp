/*
 * Points registerFontsFrom at a folder whose one file is no font, then at a folder that does not
 * exist, and expects warnings and a fallback face. The warnings are announced before the call, and
 * Qt Test fails a slot whose announced message never comes, so every ignoreMessage is also a
 * check.
 */
#include "fonts.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace pizarra;

// A process of its own: the shipped fonts must not be registered here.
class MissingFontsTest : public QObject {
    Q_OBJECT

private slots:
    void brokenAndMissingFilesAreLoggedAndFallBack() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile broken(dir.filePath(u"nunito-700.ttf"_qs));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a font");
        broken.close();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"font file .*nunito-700.ttf"_qs));
        // All three families warn: Nunito has only the broken file, the other two have none.
        for (const char* family : {"Designer", "Nunito", "Poppins"}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"font family "_qs + QLatin1String(family) +
                                                    u": no shipped"_qs));
        }
        registerFontsFrom(dir.path());

        // The screens still get a usable face: the default one.
        QFont font(u"Designer"_qs, 20);
        font.setBold(true);
        QVERIFY(!QFontInfo(font).family().isEmpty());
        // Fredoka here would mean that the shipped face had been registered after all.
        QVERIFY(QFontInfo(font).family() != u"Fredoka");
    }

    void missingFolderIsLogged() {
        for (const char* family : {"Designer", "Nunito", "Poppins"}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"font family "_qs + QLatin1String(family) +
                                                    u": no shipped"_qs));
        }
        registerFontsFrom(u"/nonexistent/fonts"_qs);
    }
};

QTEST_MAIN(MissingFontsTest)
#include "tst_fonts_missing.moc"
