pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Pizarra

// The navigation stack. Screens are pushed by type; nothing is popped or replaced, and screens
// beneath the top one stay alive. The template, with the slide-in the platform's style gave it.
T.StackView {
    id: stack

    // The screen at the bottom of the stack, or -1 while it is not known yet; it is pushed once.
    required property int firstScreen

    pushEnter: Transition {
        XAnimator {
            from: stack.width
            to: 0
            duration: 400
            easing.type: Easing.OutCubic
        }
    }
    pushExit: Transition {
        XAnimator {
            from: 0
            to: -stack.width
            duration: 400
            easing.type: Easing.OutCubic
        }
    }

    // The sign-in screen is the only one built on styled controls: it is compiled, and the style
    // loaded, the first time it is asked for, so a board that starts signed in never maps them.
    property Component inicioSesion: null

    function componentFor(screen: int): Component {
        switch (screen) {
        case Screens.InicioSesion:
            if (!inicioSesion)
                inicioSesion = Qt.createComponent("InicioSesion.qml"); // the module's files sit together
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
            push(componentFor(firstScreen), {}, T.StackView.Immediate);
    }

    Connections {
        target: AppRoot.navigator
        function onPushRequested(screen: int) {
            stack.push(stack.componentFor(screen));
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
