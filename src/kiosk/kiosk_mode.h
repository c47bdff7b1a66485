#pragma once

class QWindow;

namespace pizarra {

// How long the mouse pointer rests before it is hidden on a kiosk screen.
inline constexpr int kPointerRestMs = 5'000;

// Kiosk use of the board's window (--fullscreen): it covers the whole primary screen, also after a
// screen change, above every other window, hides the resting mouse pointer, and keeps the screen
// from blanking while it is shown (the desktop's screen saver and the X server's own). Everything
// set up here lives as long as the window.
void startKiosk(QWindow* window);

} // namespace pizarra
