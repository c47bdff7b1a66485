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

    // Cells per line: the time and one or two values.
    readonly property int columns: Math.max(1, root.panel.lines.length > 0 ? root.panel.lines[0].length : 0)
    // Each column of the lines at one size: the largest at which all its values fit.
    readonly property list<fittedText> columnFits: [columnFit(0), columnFit(1), columnFit(2)]

    function columnFit(k: int): fittedText {
        return TextFitter.fitColumn(Array.from(root.panel.lines, l => String(l[k] ?? "")), Look.panelFont, true,
                                    root.h / 50, lineList.width / root.columns - 6, 0, 1);
    }

    color: "white"
    radius: 10

    Column {
        anchors.fill: parent

        Rectangle {
            objectName: "heading"
            width: parent.width
            height: Math.max(name.implicitHeight, logo.height) + root.h / 100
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
                anchors.verticalCenter: parent.verticalCenter
                text: root.panel.name
                fitted: TextFitter.fit(text, Look.panelFont, true, root.h / root.panel.titleDivisor,
                                       width, 0, 2)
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

                        FitText {
                            id: text

                            objectName: "value"
                            anchors.fill: parent
                            anchors.leftMargin: 3
                            anchors.rightMargin: 3
                            anchors.topMargin: 1
                            anchors.bottomMargin: 1
                            text: cell.modelData
                            fitted: root.columnFits[cell.index] ?? root.columnFits[0]
                        }
                    }
                }
            }
        }
    }
}
