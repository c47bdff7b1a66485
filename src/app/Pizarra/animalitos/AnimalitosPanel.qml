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
    // Room between a text and the card's border.
    readonly property real inset: 4
    // The lines' times, numbers and names: each kind at one size across the board (Animalitos).
    required property fittedText timeFit
    required property fittedText numberFit
    required property fittedText nameFit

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

        // The name's block is one line of the largest name size high, whatever the name: a long
        // name shrinks, and only then wraps onto smaller lines, inside it. The lines below start
        // at the same height in every panel, so a row of results lines up across the strip.
        Item {
            width: parent.width
            height: TextFitter.lineHeight(Look.panelFont, true, Math.floor(panel.h / 30))

            FitText {
                objectName: "lotteryName"
                x: panel.inset
                width: parent.width - 2 * panel.inset
                height: parent.height
                text: panel.name
                fitted: TextFitter.fitHeading(text, Look.panelFont, true,
                                              panel.h / panel.nameFontDivisor, width, height, 2)
            }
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
            id: lineList

            objectName: "lines"
            width: Math.min(panel.w / 2, parent.width)
            // The lines' area ends at the card's border: lines that do not fit are cut there,
            // never drawn below the card.
            height: Math.max(0, Math.min(panel.h / 1.6, parent.height - y - panel.border))
            interactive: false
            clip: true
            // The lines never scroll: none is built beyond the ones in view.
            cacheBuffer: 0
            // New results change the lines in place: only a line that differs hears of it, and a
            // change of count builds or drops only the lines at the end.
            model: ResultLineRows {
                lines: panel.lines
            }
            delegate: ResultLine {
                w: panel.w
                h: panel.h
                compact: panel.compact
                timeFit: panel.timeFit
                numberFit: panel.numberFit
                nameFit: panel.nameFit
                width: lineList.width
            }
        }
    }
}
