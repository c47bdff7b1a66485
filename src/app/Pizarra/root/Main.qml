import QtQuick
import QtQuick.Controls
import Pizarra

// The application frame: the start-up gate, then one navigation stack that only ever pushes.
ApplicationWindow {
    id: window

    width: 1280
    height: 720
    visible: true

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
