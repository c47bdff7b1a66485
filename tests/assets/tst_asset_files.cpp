/*
 * Checks that the image paths produced by the board's own functions lead to usable pictures in the
 * resources. Paths come from the fixed constants, the logo and header lookups, and drawn rows
 * built from the catalog, so a mismatch between catalog, lookup and file shows up as a failure.
 * One table-driven test decodes each path and checks its shape by kind, two others look for
 * duplicate images, and the last checks the URL form of a path.
 */
#include "animalitos_panels.h"
#include "asset_paths.h"
#include "fonts.h"
#include "support_catalog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QUrl>
#include <QtTest>

using namespace pizarra;

namespace {

// Selects which size and shape rules a decoded image has to meet.
enum class Kind { Picture, Header, Logo, ProductLogo, Fallback, Loading, Carousel };

QString resource(const QString& assetPath) {
    return u":/"_qs + assetPath;
}

// Samples only the top left and bottom right pixels. The image must not be null, since pixel()
// needs a valid position.
bool transparentCorner(const QImage& image) {
    return image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0 &&
           qAlpha(image.pixel(image.width() - 1, image.height() - 1)) == 0;
}

// The picture the board takes for a drawn row of this number ("12r-CABALLO 09:00 AM").
QString drawnPicture(const CatalogLottery& lottery, const CatalogNumber& number) {
    // Goes through the board's own line parser instead of joining folder and number here, so the
    // parser is tested too. A row it rejects gives an empty path, which fails the "assets/" check
    // in everyAskedPathDecodes().
    const auto line =
        ordinaryLine(number.number + u"r-"_qs + number.name + u" 09:00 AM"_qs, lottery.name);
    return line ? line->imagen : QString();
}

} // namespace

// Lets QFETCH and addColumn carry a Kind. It has to stand outside the unnamed namespace and ahead
// of the first use.
Q_DECLARE_METATYPE(Kind)

class AssetFilesTest : public QObject {
    Q_OBJECT

private:
    std::vector<CatalogLottery> catalog = loadCatalog();

private slots:
    void everyAskedPathDecodes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("product logo")
            << QString::fromLatin1(kProductLogo) << QByteArray("png") << Kind::ProductLogo;
        QTest::newRow("fallback picture")
            << QString::fromLatin1(kFallbackAnimal) << QByteArray("png") << Kind::Fallback;
        QTest::newRow("loading") << QString::fromLatin1(kLoadingImage) << QByteArray("gif")
                                 << Kind::Loading;
        QTest::newRow("carousel") << QString::fromLatin1(kCarouselHeader) << QByteArray("png")
                                  << Kind::Carousel;
        for (int n = 0; n <= 9; ++n) {
            QTest::addRow("logo %d", n) << lotteryLogo(n) << QByteArray("png") << Kind::Logo;
        }
        // This header is asked for in addition to the catalog's names. It must not be one of them:
        // logosAndHeadersAreDistinct() would then list its path twice and fail.
        QStringList headerNames{u"Animalitos Oriente"_qs};
        for (const auto& lottery : catalog) {
            headerNames << lottery.name;
        }
        for (const auto& name : headerNames) {
            QTest::addRow("header %s", qPrintable(name))
                << panelHeaderImage(name) << QByteArray("png") << Kind::Header;
        }
        for (const auto& lottery : catalog) {
            // Qt reports JPEG files as "jpeg", not "jpg". Every other extension is expected to
            // hold a PNG.
            const QByteArray format = lottery.extension == u".jpg" ? "jpeg" : "png";
            for (const auto& number : lottery.numbers) {
                QTest::addRow("%s %s", qPrintable(lottery.name), qPrintable(number.number))
                    << drawnPicture(lottery, number) << format << Kind::Picture;
            }
        }
    }

    void everyAskedPathDecodes() {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(Kind, kind);
        QVERIFY2(path.startsWith(u"assets/"), qPrintable(path));
        QVERIFY2(QFile::exists(resource(path)), qPrintable(path));
        QImageReader reader(resource(path));
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        // Must come before the shape checks, as a null image measures 0 by 0 and would pass for a
        // square.
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));

        switch (kind) {
        case Kind::Picture:
            QCOMPARE(image.width(), image.height());
            QVERIFY(image.width() >= 60 && image.width() <= 100);
            break;
        case Kind::Header:
        case Kind::Carousel:
            // Drawn in a wide, low box: wide pictures, clear of the box's corners.
            QVERIFY(image.width() >= 3 * image.height());
            QVERIFY(image.height() >= 100);
            QVERIFY(transparentCorner(image));
            break;
        case Kind::Logo:
            QCOMPARE(image.width(), image.height());
            QVERIFY(image.width() >= 128);
            QVERIFY(transparentCorner(image));
            break;
        case Kind::ProductLogo:
            QVERIFY(image.width() >= 2 * image.height());
            QVERIFY(image.height() >= 150);
            QVERIFY(transparentCorner(image));
            break;
        case Kind::Fallback:
            QVERIFY(image.width() >= 64 && image.width() == image.height());
            break;
        case Kind::Loading:
            QVERIFY(reader.supportsAnimation());
            // A GIF with a single frame still belongs to a format that supports animation, so the
            // frames are counted as well.
            QVERIFY(reader.imageCount() > 1);
            break;
        }
    }

    // Every number shows a picture of its own, and the lotteries do not share one set of files.
    void picturesAreDistinct() {
        QSet<QByteArray> seen;
        int count = 0;
        for (const auto& lottery : catalog) {
            for (const auto& number : lottery.numbers) {
                const QImage image(resource(drawnPicture(lottery, number)));
                QVERIFY(!image.isNull());
                // Hashing decoded pixels in one common format finds a picture repeated under
                // another name even if the files differ in metadata. At 32 bits per pixel the rows
                // have no padding, so no stray bytes enter the hash.
                const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
                seen.insert(QCryptographicHash::hash(
                    QByteArrayView(pixels.constBits(), pixels.sizeInBytes()),
                    QCryptographicHash::Sha1));
                ++count;
            }
        }
        // Each repeat leaves the set one short: 76 pictures with one pair alike give 75 hashes.
        QCOMPARE(seen.size(), count);
    }

    void logosAndHeadersAreDistinct() {
        QSet<QByteArray> seen;
        QStringList paths;
        for (int n = 0; n <= 9; ++n) {
            paths << lotteryLogo(n);
        }
        for (const auto& lottery : catalog) {
            paths << panelHeaderImage(lottery.name);
        }
        // With the 10 logos and one header per lottery, these two complete the list.
        paths << panelHeaderImage(u"Animalitos Oriente"_qs) << QString::fromLatin1(kCarouselHeader);
        for (const auto& path : paths) {
            QFile file(resource(path));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            // Here the raw file bytes are hashed, so only exact copies of a file count as equal.
            seen.insert(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
        }
        QCOMPARE(seen.size(), paths.size());
    }

    void assetUrlNamesTheResource_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("fixed") << QString::fromLatin1(kFallbackAnimal);
        QTest::newRow("blank and accent") << panelHeaderImage(u"Animalitos Oriente"_qs);
        QTest::newRow("logo") << lotteryLogo(8);
    }

    void assetUrlNamesTheResource() {
        QFETCH(QString, path);
        const QString url = assetUrl(path);
        QCOMPARE(url, u"qrc:/"_qs + path);
        const QUrl parsed(url);
        QCOMPARE(parsed.scheme(), u"qrc"_qs);
        // The parsed path keeps its leading slash, so putting ":" before it gives the ":/" form
        // that QFile opens. This proves the path survives URL parsing, where a character such as
        // "#" would cut it short.
        QVERIFY(QFile::exists(u":"_qs + parsed.path()));
    }
};

// Runs without a GUI application, which is enough for QImage and QImageReader; a QPixmap would
// need QTEST_MAIN.
QTEST_GUILESS_MAIN(AssetFilesTest)
#include "tst_asset_files.moc"
