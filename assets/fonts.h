#pragma once

#include <QString>

namespace pizarra {

// Loads every font shipped under qrc:/assets/fonts/ and makes the families "Designer", "Nunito" and
// "Poppins" selectable by exactly those names. Needs a QGuiApplication; safe to call more than
// once. A font that cannot be loaded is logged and its family falls back to the default face.
void registerFonts();

// What registerFonts does, for the font files of one folder (every call registers them again).
void registerFontsFrom(const QString& folder);

// A shipped asset's path ("assets/...") as a URL that QML can load.
QString assetUrl(const QString& relativePath);

} // namespace pizarra
