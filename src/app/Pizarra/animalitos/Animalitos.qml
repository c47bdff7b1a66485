pragma ComponentBehavior: Bound
import QtQuick
import Pizarra

// The Animalitos board: one panel per animal lottery, "Carrusel Millonario" with its own panel.
BoardFrame {
    id: board

    boardState: animalitosState

    AnimalitosState {
        id: animalitosState
    }

    PanelStrip {
        objectName: "panelStrip"
        parent: board.stripSlot
        anchors.fill: parent
        boardState: board.boardState

        delegate: Item {
            id: page

            required property int index
            required property string kind
            required property string name
            required property url headerImage
            required property real nameFontDivisor
            required property string thirdTitle
            required property bool compact
            required property list<resultLine> lines
            required property list<carouselLine> carouselLines

            width: ListView.view.width / board.boardState.panelsAbreast
            height: ListView.view.height
            // Under OpenGL each page is drawn once into a texture of its own and a slide moves
            // a few textures instead of hundreds of pieces: a software OpenGL then keeps up with
            // the slide. The software backend is faster without (and saves the memory).
            layer.enabled: GraphicsInfo.api === GraphicsInfo.OpenGL

            // One panel of this page's kind (a repeater of one or none of each kind).
            Repeater {
                model: page.kind === "carousel" ? 0 : 1

                AnimalitosPanel {
                width: page.width
                height: page.height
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

            Repeater {
                model: page.kind === "carousel" ? 1 : 0

                CarouselPanel {
                width: page.width
                height: page.height
                w: board.w
                h: board.h
                name: page.name
                headerImage: page.headerImage
                lines: page.carouselLines
            }
            }
        }
    }
}
