/*
 * Turns shared Latin-1 constants into the version string and the logo's asset URL.
 */
#include "product.h"

#include "asset_paths.h"
#include "fonts.h"
#include "pizarra_version.h"

QString Product::version() {
    return QString::fromLatin1(pizarra::kVersion);
}

QString Product::logo() {
    return pizarra::assetUrl(QString::fromLatin1(pizarra::kProductLogo));
}
