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

    Text {
        id: label

        anchors.fill: parent
        text: cell.text
        color: "white"
        font.family: Look.panelFont
        font.bold: true
        font.pixelSize: Math.max(1, cell.fontSize)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
