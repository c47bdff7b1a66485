/*
 * Builds relative image paths from lottery names and logo numbers, giving the missing-image path
 * for those it refuses.
 */
#include "asset_paths.h"

namespace pizarra {

// The test for ".." covers the whole name, so "a..b" is refused as well.
bool isSafeAssetName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

QString panelHeaderImage(const QString& lotteryName) {
    if (!isSafeAssetName(lotteryName))
        return QString::fromLatin1(kMissingImage);
    return QStringLiteral("assets/image/") + lotteryName + QStringLiteral(".png");
}

QString lotteryLogo(int number) {
    if (number < 0 || number > 9)
        return QString::fromLatin1(kMissingImage);
    return QStringLiteral("assets/loteria/%1.png").arg(number);
}

} // namespace pizarra
