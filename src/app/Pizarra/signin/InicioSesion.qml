pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pizarra

// The sign-in screen: header strip and the sign-in card in one vertically scrolling column.
Rectangle {
    id: screen

    objectName: "InicioSesion"
    readonly property real w: width
    readonly property real h: height
    readonly property alias userField: user.field
    readonly property alias passwordField: password.field
    readonly property alias signInButton: button
    // Open dialogs of this screen, newest last (tests read them).
    property list<QtObject> dialogs

    color: Look.background

    InicioSesionState {
        id: signInState

        onSignedIn: screen.openDialog(chooser)
        onRefused: message => screen.openDialog(errorDialog, {
                "message": message
            })
    }

    function openDialog(component, properties) {
        const dialog = component.createObject(screen, properties || {});
        dialogs.push(dialog);
        dialog.closed.connect(() => {
            // A window closing with a dialog open tears the screen down first.
            if (typeof dialogs === "undefined")
                return;
            const kept = [];
            for (let i = 0; i < dialogs.length; ++i)
                if (dialogs[i] !== dialog)
                    kept.push(dialogs[i]);
            dialogs = kept;
            dialog.destroy();
        });
        dialog.open();
        return dialog;
    }

    // Dialogs live in the window's overlay: once a screen is pushed over this one they must not
    // float above it.
    StackView.onDeactivating: {
        for (let i = 0; i < dialogs.length; ++i)
            dialogs[i].visible = false;
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        clip: true

        Column {
            id: column

            width: screen.w

            Rectangle {
                id: header

                width: screen.w
                height: headerRow.height + 2 * screen.h / 100
                color: "white"

                Row {
                    id: headerRow

                    y: screen.h / 100
                    width: parent.width

                    Item {
                        width: Math.max(0, headerRow.width - version.width - title.width - 2 * screen.w / 14)
                        height: Math.max(title.height, screen.h / 15)

                        AssetImage {
                            anchors.centerIn: parent
                            height: screen.h / 15
                            width: parent.width
                            source: Product.logo
                        }
                    }

                    Text {
                        id: version

                        anchors.verticalCenter: parent.verticalCenter
                        text: "Versión " + Product.version
                        font.family: Look.panelFont
                        font.pixelSize: Math.max(1, screen.h / 70)
                    }

                    Item {
                        width: screen.w / 14
                        height: 1
                    }

                    Text {
                        id: title

                        anchors.verticalCenter: parent.verticalCenter
                        text: "RESULTADOS DE LOTERÍAS"
                        font.family: Look.displayFont
                        font.bold: true
                        font.pixelSize: Math.max(1, screen.h / 15)
                        color: Look.title
                    }

                    Item {
                        width: screen.w / 14
                        height: 1
                    }
                }
            }

            Item {
                width: screen.w
                height: screen.h / 100 + screen.h / 8
            }

            Rectangle {
                id: card

                x: screen.w / 4
                width: screen.w / 2
                height: cardColumn.height
                color: "white"
                radius: 20

                Column {
                    id: cardColumn

                    width: parent.width

                    Item {
                        width: 1
                        height: screen.h / 40
                    }

                    Text {
                        objectName: "heading"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Iniciar sesión"
                        font.family: Look.displayFont
                        font.bold: true
                        font.pixelSize: Math.max(1, screen.h / 19)
                        // Line height 1.0: the line box is the font size, not the font's taller
                        // natural line.
                        height: font.pixelSize
                        verticalAlignment: Text.AlignVCenter
                        color: Look.title
                    }

                    Item {
                        width: 1
                        height: screen.h / 30
                    }

                    SignInField {
                        id: user

                        objectName: "userField"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 3 * screen.w / 14
                        w: screen.w
                        h: screen.h
                        label: "Usuario"
                        hidden: false
                    }

                    Item {
                        width: 1
                        height: screen.h / 25
                    }

                    SignInField {
                        id: password

                        objectName: "passwordField"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 3 * screen.w / 14
                        w: screen.w
                        h: screen.h
                        label: "Contraseña"
                        hidden: true
                    }

                    Item {
                        width: 1
                        height: screen.h / 80
                    }

                    Button {
                        id: button

                        objectName: "signInButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: screen.w / 10
                        height: screen.h / 14.5
                        background: Rectangle {
                            color: Look.signInButton
                            radius: 15
                        }
                        contentItem: Text {
                            text: "Empecemos"
                            color: "white"
                            font.family: Look.formFont
                            font.bold: true
                            font.pixelSize: Math.max(1, screen.h / 50)
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: signInState.signIn(user.field.text, password.field.text)
                    }

                    Item {
                        width: 1
                        height: screen.h / 30
                    }
                }
            }

            Item {
                width: 1
                height: screen.h / 30
            }
        }
    }

    Component {
        id: errorDialog
        SignInErrorDialog {
            w: screen.w
            h: screen.h
        }
    }

    Component {
        id: chooser
        BoardChooser {
            w: screen.w
            h: screen.h
            onChosen: identifier => {
                if (!signInState.choose(identifier))
                    failure = "La pantalla no pudo guardar la pantalla elegida. Avise al soporte técnico.";
            }
        }
    }
}
