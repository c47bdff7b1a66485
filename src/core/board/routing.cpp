/*
 * Compares the text with three fixed identifiers in turn and lets whatever matches none reach the
 * default, so every input gets a screen.
 */
#include "routing.h"

namespace pizarra {

Screen navigateToScreen(const QString& boardIdentifier) {
    if (boardIdentifier == QLatin1String("loteria"))
        return Screen::Loteria;
    if (boardIdentifier == QLatin1String("doble"))
        return Screen::LotteryResultsPage;
    if (boardIdentifier == QLatin1String("inicio"))
        return Screen::InicioSesion;
    // "main" and every other text.
    return Screen::Animalitos;
}

} // namespace pizarra
