/*
 * Picks the first screen from the stored settings, one read per event loop turn: the signed-in
 * flag, then the board identifier only when the flag is true. Both paths end in settle, which
 * records the screen and marks the gate done.
 */
#include "startup_gate.h"

#include "app_root.h"
#include "log_categories.h"

#include <QTimer>

using pizarra::Screen;

void StartupGate::componentComplete() {
    m_root = AppRoot::of(this);
    // Each read completes on a later turn of the event loop, so the waiting screen is drawn first.
    QTimer::singleShot(0, this, &StartupGate::readFlag);
}

void StartupGate::readFlag() {
    const std::optional<bool> loggedIn =
        m_root ? m_root->settings().verLogueo() : std::optional<bool>();
    if (!loggedIn)
        qCWarning(lcApp) << "signed-in flag unreadable: showing the sign-in screen";
    if (loggedIn.value_or(false)) {
        m_stage = Stage::ReadingScreen;
        emit stageChanged();
        QTimer::singleShot(0, this, &StartupGate::readScreen);
        return;
    }
    settle(Screen::InicioSesion);
}

void StartupGate::readScreen() {
    // m_root needs no check: this step is scheduled only after a flag was read through it.
    const std::optional<QString> identifier = m_root->settings().vepantalla();
    if (!identifier)
        qCWarning(lcApp) << "board identifier unreadable: showing the Animalitos board";
    settle(pizarra::navigateToScreen(identifier.value_or(QString())));
}

void StartupGate::settle(Screen screen) {
    // Set before stageChanged, so whoever reacts to Done already finds the chosen screen.
    m_screen = screen;
    if (m_root)
        m_root->navigator().settleFirst(screen);
    m_stage = Stage::Done;
    emit stageChanged();
}
