pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Pizarra

// Which board this display shows. A choice is stored, then its board is pushed; dismissing the
// dialog stores nothing.
Dialog {
    id: dialog

    required property real w
    required property real h
    // Set when a choice could not be stored: the chooser stays open and says so.
    property string failure
    signal chosen(string identifier)

    parent: Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 24
    title: "Opciones de apuestas"

    header: Label {
        text: dialog.title
        color: "black"
        font.family: Look.formFont
        font.bold: true
        font.pixelSize: Math.max(1, dialog.h / 50)
        padding: 24
        bottomPadding: 0
    }

    // Under the choices' box, not in it: the message never pushes a choice out of view. No width
    // of its own, so the dialog keeps the box's.
    footer: Item {
        implicitHeight: failureText.visible ? failureText.height : 0

        Text {
            id: failureText

            objectName: "chooserFailure"
            width: parent.width
            visible: dialog.failure.length > 0
            leftPadding: 24
            rightPadding: 24
            bottomPadding: dialog.h / 60
            text: dialog.failure
            color: Look.errorRed
            font.family: Look.formFont
            font.pixelSize: Math.max(1, dialog.h / 60)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // The only child, so the dialog takes its size.
    Flickable {
        anchors.fill: parent
        implicitWidth: dialog.w / 5
        implicitHeight: dialog.h / 3
        contentWidth: width
        contentHeight: choices.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: choices

            width: parent.width

            Text {
                width: parent.width
                text: "¿Qué pantalla desea ver?"
                color: "black"
                font.family: Look.formFont
                font.bold: true
                font.pixelSize: Math.max(1, dialog.h / 50)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Repeater {
                model: [{
                        "label": "Animalitos",
                        "identifier": "main",
                        "color": Look.background,
                        "side": dialog.w / 40
                    }, {
                        "label": "Lotería",
                        "identifier": "loteria",
                        "color": Look.plainBlue,
                        "side": dialog.w / 30
                    }, {
                        "label": "Ambas pantallas",
                        "identifier": "doble",
                        "color": Look.plainGreen,
                        "side": dialog.w / 110
                    }]

                Item {
                    id: slot

                    required property var modelData
                    required property int index

                    width: choices.width
                    height: (index === 0 ? dialog.h / 30 : dialog.h / 60) + dialog.h / 15 + dialog.h / 100

                    Button {
                        objectName: "choice_" + slot.modelData.identifier
                        y: slot.index === 0 ? dialog.h / 30 : dialog.h / 60
                        height: dialog.h / 15
                        anchors.horizontalCenter: parent.horizontalCenter
                        topPadding: dialog.h / 70
                        bottomPadding: dialog.h / 100
                        leftPadding: slot.modelData.side
                        rightPadding: slot.modelData.side
                        // Raised: a soft shadow under the coloured face.
                        background: Item {
                            Rectangle {
                                anchors.fill: parent
                                anchors.topMargin: 2
                                anchors.bottomMargin: -2
                                radius: 4
                                color: "#40000000"
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 4
                                color: slot.modelData.color
                            }
                        }
                        contentItem: Text {
                            text: slot.modelData.label
                            color: "white"
                            font.family: Look.formFont
                            font.bold: true
                            font.pixelSize: Math.max(1, dialog.h / 50)
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: dialog.chosen(slot.modelData.identifier)
                    }
                }
            }
        }
    }
}
