/*
 * Decides the first screen through a chain of zero-delay timers. componentComplete queues the flag
 * read, which either settles at once on the sign-in screen or queues the identifier read, which
 * settles on a board. A stage change is signalled before the next read is queued.
 */
#include "startup_gate.h"

#include "device_settings.h"
#include "log_categories.h"
#include "routing.h"

#include <QTimer>

using pizarra::DeviceSettings;
using pizarra::Screen;
using pizarra::screenName;

void StartupGate::componentComplete() {
    // Each read completes on a later turn of the event loop, so the waiting screen is drawn first.
    QTimer::singleShot(0, this, &StartupGate::readFlag);
}

void StartupGate::readFlag() {
    const std::optional<bool> loggedIn = DeviceSettings::instance().verLogueo();
    if (!loggedIn)
        qCWarning(lcApp) << "signed-in flag unreadable: showing the sign-in screen";
    // An unreadable flag counts as signed out, so the board identifier is read only after a flag
    // that is present and true.
    if (loggedIn.value_or(false)) {
        m_stage = Stage::ReadingScreen;
        emit stageChanged();
        QTimer::singleShot(0, this, &StartupGate::readScreen);
        return;
    }
    settle(screenName(Screen::InicioSesion));
}

void StartupGate::readScreen() {
    const std::optional<QString> identifier = DeviceSettings::instance().vepantalla();
    if (!identifier)
        qCWarning(lcApp) << "board identifier unreadable: showing the Animalitos board";
    settle(screenName(pizarra::navigateToScreen(identifier.value_or(QStringLiteral("main")))));
}

void StartupGate::settle(const QString& screen) {
    m_screen = screen;
    m_stage = Stage::Done;
    emit stageChanged();
}
