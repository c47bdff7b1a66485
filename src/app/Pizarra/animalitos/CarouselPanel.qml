pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Pizarra

// The "Carrusel Millonario" panel: time and three results per draw.
PanelCard {
    id: panel

    required property string name
    required property url headerImage
    required property list<carouselLine> lines
    // Room between a text and the card's border.
    readonly property real inset: 4

    // Column widths of a line: the time and the sign narrow, the two numbers sharing the rest.
    readonly property real timeWidth: w / 30
    readonly property real signWidth: w / 40
    readonly property real numberWidth: Math.max(0, (lineList.width - timeWidth - signWidth) / 2)
    // Each column of the lines at one size: its letters and digits together.
    readonly property fittedText timeFit: TextFitter.fitColumn(Array.from(lines, l => l.hora), Look.panelFont, true,
                                                               w / 140, timeWidth - 4, h / 20 - 4, 1)
    readonly property list<fittedText> resultFits: [resultFit(0), resultFit(1), resultFit(2)]

    function resultFit(k: int): fittedText {
        const texts = Array.from(lines, l => l.letras[k] ?? "").concat(Array.from(lines, l => l.digitos[k] ?? ""));
        return TextFitter.fitColumn(texts, Look.panelFont, true, w / 140, (k < 2 ? numberWidth : signWidth) - 4, 0, 1);
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: panel.h / 100

        Item {
            width: parent.width
            height: panel.h / 20

            AssetImage {
                anchors.centerIn: parent
                height: parent.height
                width: Math.min(panel.w / 5, parent.width)
                source: panel.headerImage
            }
        }

        // One line of its size high, whatever the name (see AnimalitosPanel).
        Item {
            width: parent.width
            height: TextFitter.lineHeight(Look.panelFont, true, Math.floor(panel.h / 35))

            FitText {
                objectName: "lotteryName"
                x: panel.inset
                width: parent.width - 2 * panel.inset
                height: parent.height
                text: panel.name
                fitted: TextFitter.fitHeading(text, Look.panelFont, true, panel.h / 35, width,
                                              height, 2)
            }
        }

        Item {
            width: parent.width
            height: panel.h / 150
        }

        RowLayout {
            objectName: "titles"
            width: parent.width
            spacing: 0

            TitleCell {
                Layout.preferredWidth: panel.w / 30
                text: "Hora"
                fontSize: panel.h / 63
            }
            TitleCell {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Núm"
                fontSize: panel.h / 63
            }
            TitleCell {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "Núm"
                fontSize: panel.h / 63
            }
            TitleCell {
                Layout.preferredWidth: panel.w / 30
                text: "Zod"
                fontSize: panel.h / 63
            }
        }

        ListView {
            id: lineList

            objectName: "lines"
            width: Math.min(panel.w / 2, parent.width)
            // Its box is taller than the card: what lies below the card's border is not drawn,
            // so the card itself need not clip.
            height: Math.max(0, Math.min(panel.h / 1.2, parent.height - y - panel.border))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // New results change the lines in place (see AnimalitosPanel).
            model: CarouselLineRows {
                lines: panel.lines
            }
            delegate: Row {
                id: line

                required property carouselLine draw

                width: ListView.view.width
                height: panel.h / 20

                LineCell {
                    width: panel.timeWidth
                    height: line.height

                    FitText {
                        objectName: "value"
                        anchors.fill: parent
                        anchors.margins: 2
                        text: line.draw.hora
                        fitted: panel.timeFit
                    }
                }

                Repeater {
                    model: 3
                    CarouselResult {
                        required property int index
                        width: index < 2 ? panel.numberWidth : panel.signWidth
                        height: line.height
                        letters: line.draw.letras[index] ?? ""
                        digits: line.draw.digitos[index] ?? ""
                        fitted: panel.resultFits[index]
                        topGap: panel.h / 100
                    }
                }
            }
        }
    }
}
