pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Pizarra

// The navigation stack. Screens come by type, with the slide-in the platform's style gave them.
// A board replaces everything on the stack: whatever commands or clicks bring boards one after
// another, one board lives at a time, and nothing beneath it runs or holds memory. The sign-in
// screen goes over the board it covers (which stays alive beneath it), or in place of a sign-in
// screen already on top.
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
    replaceEnter: pushEnter
    replaceExit: pushExit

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
            const component = stack.componentFor(screen);
            if (screen !== Screens.InicioSesion)
                stack.replace(null, component);
            else if (stack.currentItem?.objectName === "InicioSesion")
                stack.replace(stack.currentItem, component);
            else
                stack.push(component);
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
