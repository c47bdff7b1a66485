#pragma once

#include <QByteArray>
#include <QList>

namespace pizarra::demo {

inline constexpr int kBannerWidth = 1200;
inline constexpr int kBannerHeight = 110;

// How many banners paintBanners() gives.
int bannerCount();

// The advertising banners the service serves, as PNG files. Texts are drawn only when a
// QGuiApplication exists (fonts need one); otherwise the banners carry their artwork alone.
QList<QByteArray> paintBanners();

} // namespace pizarra::demo
