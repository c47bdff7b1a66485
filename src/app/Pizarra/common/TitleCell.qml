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
        anchors.topMargin: 1
        anchors.bottomMargin: 1
        text: cell.text
        color: "white"
        fitted: TextFitter.fit(text, Look.panelFont, true, cell.fontSize, width, 0, 1)
    }
}
