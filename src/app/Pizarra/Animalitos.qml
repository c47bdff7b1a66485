import QtQuick
import Pizarra

// The Animalitos board: one panel per animal lottery, "Carrusel Millonario" with its own panel.
BoardFrame {
    id: board

    readonly property string screenName: "Animalitos"

    boardState: animalitosState

    AnimalitosState {
        id: animalitosState
    }

    panelDelegate: Component {
        Item {
            id: page

            required property int index
            required property string kind
            required property string name
            required property url headerImage
            required property real nameFontDivisor
            required property string thirdTitle
            required property bool compact
            required property var lines
            required property var carouselLines

            width: ListView.view.width / 5
            height: ListView.view.height

            Loader {
                anchors.fill: parent
                sourceComponent: page.kind === "carousel" ? carousel : ordinary
            }

            Component {
                id: ordinary
                AnimalitosPanel {
                    w: board.w
                    h: board.h
                    name: page.name
                    headerImage: page.headerImage
                    nameFontDivisor: page.nameFontDivisor
                    thirdTitle: page.thirdTitle
                    compact: page.compact
                    lines: page.lines
                }
            }

            Component {
                id: carousel
                CarouselPanel {
                    w: board.w
                    h: board.h
                    name: page.name
                    lines: page.carouselLines
                }
            }
        }
    }
}
