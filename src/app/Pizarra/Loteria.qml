import QtQuick
import Pizarra

// The Loteria board: pair pages of triple and zodiac lotteries.
BoardFrame {
    id: board

    readonly property string screenName: "Loteria"

    boardState: loteriaState

    LoteriaState {
        id: loteriaState
    }

    panelDelegate: Component {
        LoteriaPairPage {
            w: board.w
            h: board.h
            width: ListView.view.width / 5
            height: ListView.view.height
        }
    }
}
