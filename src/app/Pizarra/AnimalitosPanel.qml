pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pizarra

// An ordinary animal-lottery panel: header image, name, titles and one line per draw.
PanelCard {
    id: panel

    required property string name
    required property url headerImage
    required property real nameFontDivisor
    required property string thirdTitle
    required property bool compact
    required property list<resultLine> lines
    // What a line whose draw has just gone shows until the list has lost that line.
    property resultLine noDraw

    Column {
        id: column

        anchors.fill: parent
        anchors.topMargin: panel.h / 100

        Item {
            width: parent.width
            height: panel.h / 15

            AssetImage {
                objectName: "headerImage"
                anchors.centerIn: parent
                height: parent.height
                width: Math.min(panel.w / 5, parent.width)
                source: panel.headerImage
            }
        }

        FitText {
            objectName: "lotteryName"
            width: parent.width
            text: panel.name
            font.pixelSize: Math.max(1, panel.h / panel.nameFontDivisor)
        }

        Item {
            width: parent.width
            height: panel.h / 100
        }

        RowLayout {
            objectName: "titles"
            width: parent.width
            spacing: 0

            Repeater {
                model: ["Hora", "Número", panel.thirdTitle]
                TitleCell {
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: modelData
                    fontSize: panel.h / 50
                }
            }
        }

        ListView {
            objectName: "lines"
            width: Math.min(panel.w / 2, parent.width)
            height: panel.h / 1.6
            interactive: false
            clip: true
            // By count, not by list: new results change the lines in place instead of building
            // every line of the panel anew; only a change of count rebuilds them.
            model: panel.lines.length
            delegate: ResultLine {
                required property int index
                draw: index < panel.lines.length ? panel.lines[index] : panel.noDraw
                w: panel.w
                h: panel.h
                compact: panel.compact
                width: ListView.view.width
            }
        }
    }
}
