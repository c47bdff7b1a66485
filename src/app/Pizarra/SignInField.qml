import QtQuick
import QtQuick.Controls
import Pizarra

// A labelled single-line field of the sign-in card. Enter only ends editing.
Rectangle {
    id: box

    required property real w
    required property real h
    required property string label
    required property bool hidden
    readonly property alias field: input

    color: "white"
    radius: 10
    height: column.height + h / 100

    Column {
        id: column

        x: box.w / 100
        width: box.width - 2 * box.w / 100

        Text {
            text: box.label
            font.family: Look.formFont
            font.bold: true
            font.pixelSize: Math.max(1, box.h / 70)
            color: "black"
        }

        TextField {
            id: input

            width: parent.width
            placeholderText: box.label
            placeholderTextColor: "black"
            echoMode: box.hidden ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            color: "black"
            font.family: Look.formFont
            font.pixelSize: Math.max(1, box.h / 55)
            onAccepted: focus = false
            background: Rectangle {
                radius: 10
                color: "white"
                border.color: input.activeFocus ? Look.background : "#ABABAB"
            }
        }
    }
}
