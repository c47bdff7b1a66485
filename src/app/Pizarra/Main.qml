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

    WaitingScreen {
        anchors.fill: parent
        visible: gate.stage !== StartupGate.Done
    }

    Loader {
        id: stackLoader

        anchors.fill: parent
        active: gate.stage === StartupGate.Done
        sourceComponent: ScreenStack {
            firstScreen: gate.screen
        }
    }

    // For tests and screenshots: the stack, once the gate has settled.
    readonly property var stack: stackLoader.item
}
