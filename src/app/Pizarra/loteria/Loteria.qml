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

    // A panel's width: a strip page less its left margin (see LoteriaPairPage).
    readonly property real panelWidth: w / loteriaState.panelsAbreast - w / 100
    // Each kind of value at one size across the board (the time, the numbers, the words such
    // as zodiac signs): the largest at which every value of the kind fits its cell, whether its
    // line has two cells or three. Measured again only when the values or the size change,
    // never while the strip moves.
    readonly property boardValues values: loteriaState.values
    readonly property list<fittedText> kindFits: [kindFit(values.timeTexts, values.timeCells),
                                                  kindFit(values.numberTexts, values.numberCells),
                                                  kindFit(values.wordTexts, values.wordCells)]

    function kindFit(texts: list<string>, cells: list<int>): fittedText {
        // A cell's text keeps 3 pixels from each side of its box (see LoteriaPanel).
        return TextFitter.fitCells(texts, Array.from(cells, c => panelWidth / Math.max(1, c) - 6),
                                   Look.panelFont, true, h / 50, 0, 1);
    }

    PanelStrip {
        id: strip

        objectName: "panelStrip"
        parent: board.stripSlot
        anchors.fill: parent
        boardState: board.boardState

        delegate: StripPage {
            id: pairPage

            required property loteriaPanel upper
            required property loteriaPanel lower
            required property bool hasLower

            strip: strip
            width: ListView.view.width / board.boardState.panelsAbreast
            height: ListView.view.height

            LoteriaPairPage {
                width: pairPage.width
                height: pairPage.height
                upper: pairPage.upper
                lower: pairPage.lower
                hasLower: pairPage.hasLower
                w: board.w
                h: board.h
                kindFits: board.kindFits
            }
        }
    }
}
