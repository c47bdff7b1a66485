pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pizarra

// One lottery of a pair page: heading with name and logo, column titles, and its draws.
Rectangle {
    id: root

    required property loteriaPanel panel
    required property bool isLower
    required property real listHeight
    required property real w
    required property real h

    // The size of each kind of value (ValueKind: time, number, word), one for the whole board.
    required property list<fittedText> kindFits
    // The heading's height, the same in every panel of its row whatever its name and logo: the
    // largest logo of the row or one line of the largest title size, whichever is taller.
    readonly property real headingHeight: Math.max(TextFitter.lineHeight(Look.panelFont, true, Math.floor(h / 50)),
                                                   w / (isLower ? 20 : 30)) + h / 100

    color: "white"
    radius: 10

    Column {
        anchors.fill: parent

        Rectangle {
            objectName: "heading"
            width: parent.width
            height: root.headingHeight
            color: "white"
            border.color: Look.cellBorder
            border.width: 1
            radius: 10

            FitText {
                id: name

                objectName: "lotteryName"
                anchors.left: parent.left
                anchors.right: logo.left
                anchors.leftMargin: 6
                anchors.rightMargin: 4
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.topMargin: root.h / 200
                anchors.bottomMargin: root.h / 200
                text: root.panel.name
                // A long name shrinks, then wraps, inside the heading: never with its letters
                // closer, which would close its word gaps up.
                fitted: TextFitter.fitHeading(text, Look.panelFont, true,
                                              root.h / root.panel.titleDivisor, width, height, 3)
                horizontalAlignment: Text.AlignLeft
            }

            AssetImage {
                id: logo

                objectName: "logo"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                source: root.panel.logo
                width: root.w / root.panel.logoWidthDivisor
                // The height follows the image's proportions.
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : width
            }
        }

        RowLayout {
            objectName: "titles"
            width: parent.width
            spacing: 0

            Repeater {
                model: root.panel.headers
                TitleCell {
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: modelData
                    fontSize: index === 0 ? root.h / 63 : root.h / 65
                }
            }
        }

        ListView {
            id: lineList

            objectName: "lines"
            width: parent.width
            // The lower panel's box is taller than the panel: only what fits under the column
            // titles is drawn, so the panel itself need not clip.
            height: Math.max(0, Math.min(root.listHeight, parent.height - y))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.panel.lines
            delegate: RowLayout {
                id: line

                required property list<string> modelData

                width: ListView.view.width
                spacing: 0

                Repeater {
                    model: line.modelData
                    LineCell {
                        id: cell

                        required property string modelData
                        required property int index

                        // Tighter padding: the single-column lottery's cells, the lower panel's
                        // second value.
                        readonly property real pad: (root.panel.singleColumn && index < 2)
                                                    || (root.isLower && index === 2) ? root.h / 150 : root.h / 100

                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: text.implicitHeight + 2 * pad
                        // As tall as the line's tallest cell: a column of smaller words keeps
                        // its boxes level with the numbers beside them.
                        Layout.fillHeight: true

                        FitText {
                            id: text

                            objectName: "value"
                            anchors.fill: parent
                            anchors.leftMargin: 3
                            anchors.rightMargin: 3
                            anchors.topMargin: 1
                            anchors.bottomMargin: 1
                            text: cell.modelData
                            fitted: root.kindFits[root.panel.columnKinds[cell.index] ?? 0]
                        }
                    }
                }
            }
        }
    }
}
