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

    // The width of an ordinary panel's lines: a strip page less the card's side margins (see
    // PanelCard), never more than W / 2.
    readonly property real lineWidth: Math.min(w / 2, w / animalitosState.panelsAbreast - 2 * w / 150)
    // Each kind of value at one size across the board: the largest at which all of them fit
    // their cells (see ResultLine), so neighbouring panels never show one kind at two sizes.
    // Measured again only when the values or the size change, never while the strip moves.
    readonly property boardValues values: animalitosState.values
    readonly property fittedText timeFit: TextFitter.fitColumn(values.timeTexts, Look.panelFont, true, w / 100,
                                                               Math.max(0, lineWidth / 3 - 2 * w / 100) - 4,
                                                               h / 20 - 4, 1)
    readonly property fittedText numberFit: TextFitter.fitColumn(values.numberTexts, Look.panelFont, true, w / 105,
                                                                 lineWidth / 3 - 4, 0, 1)
    // Under the number, two lines where the cell has room for them. The two names drawn smaller
    // set the size of every name on the board.
    readonly property fittedText nameFit: TextFitter.fitColumn(values.wordTexts, Look.panelFont, true,
                                                               values.smallWords ? w / 200 : w / 150, lineWidth / 3 - 4,
                                                               h / 20 - 2 - TextFitter.lineHeight(Look.panelFont, true,
                                                                                                  numberFit.pixels),
                                                               2)

    PanelStrip {
        id: strip

        objectName: "panelStrip"
        parent: board.stripSlot
        anchors.fill: parent
        boardState: board.boardState

        delegate: StripPage {
            id: page

            required property string kind
            required property string name
            required property url headerImage
            required property real nameFontDivisor
            required property string thirdTitle
            required property bool compact
            required property list<resultLine> lines
            required property list<carouselLine> carouselLines

            strip: strip
            width: ListView.view.width / board.boardState.panelsAbreast
            height: ListView.view.height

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
                    timeFit: board.timeFit
                    numberFit: board.numberFit
                    nameFit: board.nameFit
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
