#pragma once

#include <QString>

#include <memory>

namespace pizarra {

// Exit status of a full-screen board that found no display to show on: "try again later"
// (EX_TEMPFAIL), so that whoever started it (the systemd user unit) starts it again later.
inline constexpr int kExitNoDisplay = 75;

// Where the board draws, decided before Qt picks its platform: Qt aborts the process when the
// display it is given cannot be opened.
enum class StartMode {
    OnScreen,  // a display is there
    Offscreen, // no display: drawn offscreen (a screenshot, or a plain run that writes one)
    NoDisplay, // a full-screen board with nothing to show on: it says so and ends
};

struct DisplayFacts {
    bool fullscreen = false;
    bool screenshot = false;
    bool displayReachable = false;
};

StartMode chooseStartMode(const DisplayFacts& facts);

// Whether the display that the environment names can be opened, and when not, why (a phrase).
// A Qt platform chosen through QT_QPA_PLATFORM that needs no window system (offscreen, eglfs,
// linuxfb, ...) counts as the display.
struct DisplayProbe {
    bool reachable = false;
    QString why;
    // The X connection that found the display reachable, open until this goes (or is reset).
    // An X server with no other client resets itself when its last client leaves, and refuses
    // connections meanwhile: a probe that closed at once left a bare X server (a kiosk started
    // by xinit, a test's Xvfb) resetting just as the platform connected, and the board ended
    // unable to connect. Held until the application's own connection is made.
    std::shared_ptr<void> connection;
};

DisplayProbe probeDisplay();

} // namespace pizarra
