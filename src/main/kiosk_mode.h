#pragma once

class QWindow;

namespace pizarra {

// How long the mouse pointer rests before it is hidden on a kiosk screen.
inline constexpr int kPointerRestMs = 5'000;

// Kiosk use of the board's window (--fullscreen): it covers the whole primary screen, also after a
// screen change, hides the resting mouse pointer, and asks the desktop not to blank the screen
// while it is shown. Everything set up here lives as long as the window.
void startKiosk(QWindow* window);

} // namespace pizarra
