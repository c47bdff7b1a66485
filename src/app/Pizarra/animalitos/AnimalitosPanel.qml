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
    // Room between a text and the card's border.
    readonly property real inset: 4

    // The lines' times, numbers and names, each column at one size (see ResultLine's boxes).
    readonly property real cellWidth: Math.max(0, lineList.width / 3 - 2 * w / 100) - 4
    readonly property fittedText timeFit: TextFitter.fitColumn(Array.from(lines, l => l.hora), Look.panelFont, true,
                                                               w / 100, cellWidth, h / 20 - 4, 1)
    readonly property fittedText numberFit: TextFitter.fitColumn(Array.from(lines, l => l.numero), Look.panelFont,
                                                                 true, w / 105, lineList.width / 3 - 4, 0, 1)
    // Under the number, two lines where the cell has room for them. The two names drawn smaller
    // set the size of every name beside them.
    readonly property fittedText nameFit: TextFitter.fitColumn(Array.from(lines, l => l.nombre), Look.panelFont,
                                                               true, Array.from(lines, l => l.smallName).includes(true) ? w / 200 : w / 150,
                                                               lineList.width / 3 - 4,
                                                               h / 20 - 2 - TextFitter.lineHeight(Look.panelFont, true,
                                                                                                  numberFit.pixels),
                                                               2)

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
            x: panel.inset
            width: parent.width - 2 * panel.inset
            text: panel.name
            fitted: TextFitter.fit(text, Look.panelFont, true, panel.h / panel.nameFontDivisor,
                                   width, 0, 2)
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
            height: panel.h / 1.6
            interactive: false
            clip: true
            // The lines never scroll: none is built beyond the ones in view.
            cacheBuffer: 0
            // By count, not by list: new results change the lines in place instead of building
            // every line of the panel anew; only a change of count rebuilds them.
            model: panel.lines.length
            delegate: ResultLine {
                required property int index
                draw: index < panel.lines.length ? panel.lines[index] : panel.noDraw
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
