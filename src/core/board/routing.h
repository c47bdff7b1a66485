#pragma once

#include <QObject>
#include <QString>

namespace pizarra {

// The screens a display can show; the type that crosses between C++ and QML.
namespace Screens {
Q_NAMESPACE
enum class Screen { InicioSesion, Animalitos, Loteria, LotteryResultsPage };
Q_ENUM_NS(Screen)
} // namespace Screens

using Screen = Screens::Screen;

// The routing table: exact, case-sensitive; anything unknown, the empty text included, is the
// Animalitos board.
Screen navigateToScreen(const QString& boardIdentifier);

} // namespace pizarra
