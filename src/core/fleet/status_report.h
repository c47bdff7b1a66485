#pragma once

#include "freshness.h"
#include "routing.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace pizarra {

// The process's own figures, as the standard process_* metrics name them.
struct ProcessFigures {
    qint64 residentBytes = 0;
    qint64 virtualBytes = 0;
    double cpuSeconds = 0;
    double startTimeSeconds = 0; // since the epoch
    int openFds = 0;
    int maxFds = 0;
};

// What a display answers about itself at one moment. Holds no secret: no password, no user id,
// no service URL.
struct StatusSnapshot {
    QString version;
    QString displayName; // which shop and screen this is, as its operator named it
    QString screen;      // "inicio_sesion", "animalitos", "loteria", "ambos"; empty while starting
    bool signedIn = false;
    // Per board (BoardKind order); empty for a board that never fetched.
    std::array<std::optional<Freshness>, 2> boards;
    quint64 framesDrawn = 0;
    qint64 nowMs = 0;
    std::optional<ProcessFigures> process; // unknown where the platform does not tell
};

// The names used for boards and screens in metrics labels and in the status document.
inline constexpr std::array<const char*, 2> kBoardNames{"animalitos", "loteria"};
inline constexpr std::array<const char*, 4> kScreenNames{"inicio_sesion", "animalitos", "loteria",
                                                         "ambos"};

const char* screenName(Screen screen);
// Whether the screen named (kScreenNames) shows the board, or is about to: the both-boards view
// alternates between its two boards, so both count there; the sign-in form shows none.
bool screenShowsBoard(const QString& screen, std::size_t board);

// The Prometheus text exposition format (version 0.0.4).
QByteArray metricsText(const StatusSnapshot& status);
// The same as one small JSON document.
QByteArray statusJson(const StatusSnapshot& status);

} // namespace pizarra
