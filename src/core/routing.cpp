/*
 * Turns a board identifier into a screen, and a screen into its name. Both directions fall back to
 * Animalitos, so a caller gets a usable result for any input.
 */
#include "routing.h"

namespace pizarra {

Screen navigateToScreen(const QString& boardIdentifier) {
    if (boardIdentifier == QLatin1String("main"))
        return Screen::Animalitos;
    if (boardIdentifier == QLatin1String("loteria"))
        return Screen::Loteria;
    if (boardIdentifier == QLatin1String("doble"))
        return Screen::LotteryResultsPage;
    if (boardIdentifier == QLatin1String("inicio"))
        return Screen::InicioSesion;
    // Near misses such as "Main" or " loteria" end here too, since nothing is trimmed or folded to
    // one case.
    return Screen::Animalitos;
}

QString screenName(Screen screen) {
    switch (screen) {
    case Screen::InicioSesion:
        return QStringLiteral("InicioSesion");
    case Screen::Animalitos:
        return QStringLiteral("Animalitos");
    case Screen::Loteria:
        return QStringLiteral("Loteria");
    case Screen::LotteryResultsPage:
        return QStringLiteral("LotteryResultsPage");
    }
    // Reached only by a value outside the enumerators; with no default in the switch, a compiler
    // can warn about a screen left out.
    return QStringLiteral("Animalitos");
}

} // namespace pizarra
