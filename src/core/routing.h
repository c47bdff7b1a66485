#pragma once

#include <QString>

namespace pizarra {

enum class Screen { InicioSesion, Animalitos, Loteria, LotteryResultsPage };

// The routing table: exact, case-sensitive; anything unknown, the empty text included, is the
// Animalitos board.
Screen navigateToScreen(const QString& boardIdentifier);

// The QML screen name of a screen ("InicioSesion", "Animalitos", "Loteria", "LotteryResultsPage").
QString screenName(Screen screen);

} // namespace pizarra
