import QtQuick
import QtQuick.Controls
import Pizarra

// A labelled single-line field of the sign-in card. At rest the label sits inside the empty field;
// with focus or text it moves above the field, and the hint shows while the field is empty. So
// the label is never read twice. Enter only ends editing.
Rectangle {
    id: box

    required property real w
    required property real h
    required property string label
    required property bool hidden
    readonly property alias field: input
    // The label stands above the field rather than in it.
    readonly property bool floated: input.activeFocus || input.text.length > 0

    color: "white"
    radius: 10
    height: input.y + input.height + h / 100

    // Room for the raised label, kept at rest too so that the card does not move under the hand.
    TextMetrics {
        id: raised

        font.family: Look.formFont
        font.bold: true
        font.pixelSize: Math.max(1, box.h / 70)
        text: box.label
    }

    TextField {
        id: input

        x: box.w / 100
        y: raised.height
        width: box.width - 2 * box.w / 100
        placeholderText: box.floated ? box.label : ""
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

    Text {
        id: caption

        objectName: "fieldLabel"
        x: box.floated ? input.x : input.x + input.leftPadding
        y: box.floated ? 0 : input.y + (input.height - height) / 2
        text: box.label
        color: "black"
        font.family: Look.formFont
        font.bold: true
        font.pixelSize: box.floated ? raised.font.pixelSize : input.font.pixelSize
    }
}
