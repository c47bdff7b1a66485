import QtQuick
import QtQuick.Controls
import Pizarra

// The navigation stack. Screens are pushed by name; nothing is popped or replaced, and screens
// beneath the top one stay alive.
StackView {
    id: stack

    required property string firstScreen

    function componentFor(name) {
        switch (name) {
        case "InicioSesion":
            return inicioSesion;
        case "Loteria":
            return loteria;
        case "LotteryResultsPage":
            return lotteryResultsPage;
        default:
            return animalitos;
        }
    }

    // The name of the screen on top, for tests.
    readonly property string topScreen: currentItem ? currentItem.screenName : ""

    Component.onCompleted: push(componentFor(firstScreen), {}, StackView.Immediate)

    Connections {
        target: Navigator
        function onPushRequested(screen) {
            stack.push(stack.componentFor(screen));
        }
    }

    Component {
        id: inicioSesion
        InicioSesion {}
    }
    Component {
        id: animalitos
        Animalitos {}
    }
    Component {
        id: loteria
        Loteria {}
    }
    Component {
        id: lotteryResultsPage
        LotteryResultsPage {}
    }
}
