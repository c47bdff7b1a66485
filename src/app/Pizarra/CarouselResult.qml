import QtQuick
import Pizarra

// One result of a carousel draw: its letters above its digits.
LineCell {
    id: cell

    required property string letters
    required property string digits
    required property real fontSize
    required property real topGap

    clip: true

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: cell.topGap

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: cell.letters
            font.family: "Nunito"
            font.bold: true
            font.pixelSize: Math.max(1, cell.fontSize)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: cell.digits
            font.family: "Nunito"
            font.bold: true
            font.pixelSize: Math.max(1, cell.fontSize)
        }
    }
}
