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
    // What a line whose draw has just gone shows until the list has lost that line.
    property carouselLine noDraw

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

        FitText {
            objectName: "lotteryName"
            width: parent.width
            text: panel.name
            font.pixelSize: Math.max(1, panel.h / 35)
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
            objectName: "lines"
            width: Math.min(panel.w / 2, parent.width)
            // Its box is taller than the card: what lies below the card is not drawn, so the
            // card itself need not clip.
            height: Math.max(0, Math.min(panel.h / 1.2, parent.height - y))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // By count, not by list: new results change the lines in place (see AnimalitosPanel).
            model: panel.lines.length
            delegate: RowLayout {
                id: line

                required property int index
                readonly property carouselLine draw: index < panel.lines.length ? panel.lines[index]
                                                                                 : panel.noDraw

                width: ListView.view.width
                height: panel.h / 20
                spacing: 0

                LineCell {
                    Layout.preferredWidth: panel.w / 30
                    Layout.fillHeight: true

                    FitText {
                        objectName: "value"
                        anchors.fill: parent
                        anchors.leftMargin: 2
                        anchors.rightMargin: 2
                        text: line.draw.hora
                        font.pixelSize: Math.max(1, panel.w / 140)
                    }
                }

                Repeater {
                    model: 3
                    CarouselResult {
                        required property int index
                        Layout.fillWidth: index < 2
                        Layout.preferredWidth: index < 2 ? 1 : panel.w / 40
                        Layout.fillHeight: true
                        letters: line.draw.letras[index] ?? ""
                        digits: line.draw.digitos[index] ?? ""
                        fontSize: panel.w / 140
                        topGap: panel.h / 100
                    }
                }
            }
        }
    }
}
