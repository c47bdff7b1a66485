pragma ComponentBehavior: Bound
import QtQuick
import Pizarra

// The Loteria board: pair pages of triple and zodiac lotteries.
BoardFrame {
    id: board

    boardState: loteriaState

    LoteriaState {
        id: loteriaState
    }

    PanelStrip {
        objectName: "panelStrip"
        parent: board.stripSlot
        anchors.fill: parent
        boardState: board.boardState

        delegate: LoteriaPairPage {
            w: board.w
            h: board.h
            width: ListView.view.width / board.boardState.panelsAbreast
            height: ListView.view.height
            // Under OpenGL each page is drawn once into a texture of its own and a slide moves
            // a few textures instead of hundreds of pieces: a software OpenGL then keeps up with
            // the slide. The software backend is faster without (and saves the memory).
            layer.enabled: GraphicsInfo.api === GraphicsInfo.OpenGL
        }
    }
}
