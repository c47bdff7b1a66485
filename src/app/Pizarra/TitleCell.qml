import QtQuick
import Pizarra

// A title cell: white text on the board colour.
Rectangle {
    id: cell

    required property string text
    required property real fontSize

    color: Look.background
    radius: 5
    implicitHeight: label.implicitHeight + 4

    FitText {
        id: label

        anchors.fill: parent
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        text: cell.text
        color: "white"
        font.pixelSize: Math.max(1, cell.fontSize)
    }
}
