/*
 * Paints the advertising banners from a fixed table of designs and encodes them as PNG. For each
 * design paintBanners() lays down the background, then the texts if fonts can be used, and
 * compresses the result. The finished list is shared by the whole process behind a mutex. The
 * table alone decides how many banners there are, and a design's position in it also shapes its
 * artwork.
 */
#include "demo_banners.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <mutex>

namespace pizarra::demo {
namespace {

// One banner's look: from, middle and to are the stops of the background gradient, left to right,
// and accent colours the badge disc. The badge text is a darkened from, so that colour has to
// contrast with accent too.
struct BannerDesign {
    QColor from;
    QColor middle;
    QColor to;
    QColor accent;
    QString badge;
    QString title;
    QString subtitle;
};

// Adding an entry changes bannerCount() with it. Reordering entries moves their bubbles, which are
// placed by index.
const QList<BannerDesign>& designs() {
    static const QList<BannerDesign> all = {
        {QColor(0x4A, 0x1F, 0x8C), QColor(0x77, 0x7D, 0xF2), QColor(0x2E, 0xC4, 0xE6),
         QColor(0xFF, 0xD1, 0x4A), QStringLiteral("18+"),
         QStringLiteral("¡Juega responsablemente!"),
         QStringLiteral(
             "Prohibida la venta a menores de edad. El juego es diversión, no una inversión.")},
        {QColor(0xE8, 0x4A, 0x1B), QColor(0xF5, 0x8A, 0x1F), QColor(0xF7, 0xC9, 0x48),
         QColor(0xFF, 0xFF, 0xFF), QStringLiteral("★"), QStringLiteral("Resultados al instante"),
         QStringLiteral("Animalitos y triples de todo el país, sorteo a sorteo en esta pantalla.")},
        {QColor(0x0B, 0x6E, 0x4F), QColor(0x1F, 0xA8, 0x6A), QColor(0xAA, 0xCF, 0x60),
         QColor(0xFF, 0xF3, 0xB0), QStringLiteral("7/7"), QStringLiteral("¡Tu suerte te espera!"),
         QStringLiteral("Abiertos todos los días de 8:00 AM a 8:00 PM. Pregunta por tus jugadas.")},
        {QColor(0xB0, 0x12, 0x4F), QColor(0xD9, 0x3A, 0x7A), QColor(0x7B, 0x2F, 0xF2),
         QColor(0xFF, 0xE0, 0x66), QStringLiteral("$"), QStringLiteral("Cobra tus premios aquí"),
         QStringLiteral("Presenta tu ticket original en taquilla. Premios pagados en el acto.")},
    };
    return all;
}

void paintBackground(QPainter& p, const BannerDesign& d, int index) {
    const QRectF r(0, 0, kBannerWidth, kBannerHeight);
    QLinearGradient bg(r.topLeft(), r.topRight());
    bg.setColorAt(0.0, d.from);
    bg.setColorAt(0.55, d.middle);
    bg.setColorAt(1.0, d.to);
    p.fillRect(r, bg);

    // A soft light from the top so the flat gradient gets some depth.
    QLinearGradient sheen(r.topLeft(), r.bottomLeft());
    sheen.setColorAt(0.0, QColor(255, 255, 255, 70));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 50));
    p.fillRect(r, sheen);

    p.setPen(Qt::NoPen);
    // Bubbles on the right half, placed differently on every banner.
    for (int i = 0; i < 9; ++i) {
        // The remainders keep the centres at x from 640 to below 1200 and y from -10 to below 120,
        // with radii from 14 to below 60, so some bubbles are cut by the edge. For index 1 and i
        // 2, x is 640 + 873 mod 560 = 953, y is 370 mod 130 - 10 = 100 and the radius is 14 + 69
        // mod 46 = 37. No random source is involved, so a banner looks the same on every run.
        const double x = 640 + std::fmod(97.0 * (i + 1) * (index + 2), 560.0);
        const double y = std::fmod(37.0 * (i + 3) * (index + 1), 130.0) - 10;
        const double radius = 14 + std::fmod(23.0 * (i + index), 46.0);
        QRadialGradient bubble(QPointF(x, y), radius);
        bubble.setColorAt(0.0, QColor(255, 255, 255, 90));
        bubble.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(bubble);
        p.drawEllipse(QPointF(x, y), radius, radius);
    }
    // Diagonal ribbons.
    for (int i = 0; i < 4; ++i) {
        QPainterPath ribbon;
        // Each ribbon is 40 wide and leans 70 to the right on its way up. The last starts at 1070
        // and ends at 1180 at the top, still inside the 1200 of the banner.
        const double x0 = 860 + i * 70;
        ribbon.moveTo(x0, kBannerHeight);
        ribbon.lineTo(x0 + 40, kBannerHeight);
        ribbon.lineTo(x0 + 110, 0);
        ribbon.lineTo(x0 + 70, 0);
        ribbon.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 22 + 8 * i));
        p.drawPath(ribbon);
    }
    // Badge disc on the left.
    const QPointF centre(62, kBannerHeight / 2.0);
    // The gradient's centre sits up and to the left of the disc's, which makes the disc look lit
    // from that side.
    QRadialGradient disc(centre - QPointF(12, 12), 52);
    disc.setColorAt(0.0, d.accent.lighter(130));
    disc.setColorAt(1.0, d.accent.darker(115));
    p.setBrush(disc);
    p.setPen(QPen(QColor(255, 255, 255, 220), 3));
    p.drawEllipse(centre, 40, 40);
}

void paintTexts(QPainter& p, const BannerDesign& d) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("Nunito"), QStringLiteral("Poppins"), QStringLiteral("DejaVu Sans")});
    font.setBold(true);

    // Three characters such as "18+" need the smaller size to stay within the disc. The box below
    // is centred on (62, 55), the disc's own centre.
    font.setPixelSize(d.badge.size() > 2 ? 24 : 36);
    p.setFont(font);
    p.setPen(d.from.darker(140));
    p.drawText(QRectF(22, 15, 80, 80), Qt::AlignCenter, d.badge);

    font.setPixelSize(40);
    p.setFont(font);
    const QRectF titleBox(128, 12, 1040, 52);
    // The shadow goes first, two pixels down and right, so that the white title covers all but its
    // edge.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(titleBox.translated(2, 2), Qt::AlignLeft | Qt::AlignVCenter, d.title);
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, d.title);

    font.setBold(false);
    font.setPixelSize(19);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 235));
    p.drawText(QRectF(130, 64, 1040, 32), Qt::AlignLeft | Qt::AlignVCenter, d.subtitle);
}

} // namespace

int bannerCount() {
    return int(designs().size());
}

QList<QByteArray> paintBanners() {
    const bool canDrawText = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The artwork never changes: paint it once per process (tests start many services).
    static std::mutex mutex;
    static QList<QByteArray> cached;
    static bool cachedWithText = false;
    // Held while painting too, so callers that arrive together wait for one set instead of each
    // painting their own.
    std::lock_guard lock(mutex);
    // The cache also remembers whether it has texts: a set painted before a QGuiApplication
    // existed is painted again once there is one.
    if (!cached.isEmpty() && cachedWithText == canDrawText)
        return cached;
    QList<QByteArray> pngs;
    int index = 0;
    for (const BannerDesign& d : designs()) {
        QImage image(kBannerWidth, kBannerHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is converted and saved.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            paintBackground(p, d, index);
            if (canDrawText)
                paintTexts(p, d);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The background gradient is opaque and covers the whole image, so dropping the alpha
        // channel loses nothing.
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
        pngs.append(png);
        ++index;
    }
    cached = pngs;
    cachedWithText = canDrawText;
    return pngs;
}

} // namespace pizarra::demo
