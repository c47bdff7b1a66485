#pragma once

#include <QString>

// A shipped asset's path ("assets/...") as a URL that QML can load.
inline QString assetUrl(const QString& path) {
    return QStringLiteral("qrc:/") + path;
}
