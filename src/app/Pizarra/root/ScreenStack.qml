pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pizarra

// The navigation stack. Screens are pushed by type; nothing is popped or replaced, and screens
// beneath the top one stay alive.
StackView {
    id: stack

    // The screen at the bottom of the stack, or -1 while it is not known yet; it is pushed once.
    required property int firstScreen

    function componentFor(screen: int): Component {
        switch (screen) {
        case Screens.InicioSesion:
            return inicioSesion;
        case Screens.Loteria:
            return loteria;
        case Screens.LotteryResultsPage:
            return lotteryResultsPage;
        default:
            return animalitos;
        }
    }

    // The name of the screen on top, for tests.
    readonly property string topScreen: currentItem ? currentItem.objectName : ""

    onFirstScreenChanged: {
        if (firstScreen >= 0 && depth === 0)
            push(componentFor(firstScreen), {}, StackView.Immediate);
    }

    Connections {
        target: AppRoot.navigator
        function onPushRequested(screen: int) {
            stack.push(stack.componentFor(screen));
        }
    }

    Component {
        id: inicioSesion
        InicioSesion {
            objectName: "InicioSesion"
        }
    }
    Component {
        id: animalitos
        Animalitos {
            objectName: "Animalitos"
        }
    }
    Component {
        id: loteria
        Loteria {
            objectName: "Loteria"
        }
    }
    Component {
        id: lotteryResultsPage
        LotteryResultsPage {
            objectName: "LotteryResultsPage"
        }
    }
}
