#pragma once

#include <QString>

namespace pizarra {

// Asset paths are relative to the asset root with "/" separators.
inline constexpr auto kProductLogo = "assets/image/Kolumbra2.png";
inline constexpr auto kFallbackAnimal = "assets/image/icon4.png";
inline constexpr auto kLoadingImage = "assets/image/loading.gif";
inline constexpr auto kCarouselHeader = "assets/image/carrusel.png";
// Drawn in place of any image that cannot be shown: never a real file.
inline constexpr auto kMissingImage = "assets/missing";

// True when a name that came over the network can be a file name under the asset root: no "/",
// "\\", ".." and not empty.
bool isSafeAssetName(const QString& name);

// "assets/image/" + name + ".png", or kMissingImage when the name could leave its folder.
QString panelHeaderImage(const QString& lotteryName);

// "assets/loteria/<n>.png" for n in 0..9.
QString lotteryLogo(int number);

} // namespace pizarra
