import QtQuick
import QtQuick.Templates as T
import Pizarra

// The application frame: the start-up gate, then one navigation stack.
// Built on the controls' templates: a board never shows a styled control, and a style loaded at
// start stays mapped for the process's life (the sign-in screen loads it when it is shown).
T.ApplicationWindow {
    id: window

    width: 1280
    height: 720
    visible: true
    // The desktop grey the window has always had under the platform's style.
    color: "#efefef"

    StartupGate {
        id: gate
    }

    // Gone, not hidden, once the gate settles: a hidden running indicator still drives frames.
    Loader {
        objectName: "waitingScreen"
        anchors.fill: parent
        active: gate.stage !== StartupGate.Done
        sourceComponent: WaitingScreen {}
    }

    ScreenStack {
        id: screens

        anchors.fill: parent
        // Empty until the gate settles; then the first screen stays at the bottom for good.
        firstScreen: gate.stage === StartupGate.Done ? gate.screen : -1
    }

    // For tests and screenshots: the stack, once the gate has settled.
    readonly property QtObject stack: screens.depth > 0 ? screens : null
}
