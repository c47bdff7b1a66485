import QtQuick
import Pizarra

// The frame both boards share: header bar, panel strip and advertising banner in a vertical list
// that scrolls when the blocks are taller than the window (they are, by about one percent).
Rectangle {
    id: frame

    required property BoardState boardState
    readonly property real w: width
    readonly property real h: height
    // Where the board puts its panel strip (declared by the board, so that its delegates can
    // use the board's own ids).
    readonly property Item stripSlot: slot

    color: Look.background

    // Every build re-derives the panels, the size change included.
    onWidthChanged: boardState.build()
    onHeightChanged: boardState.build()

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        Column {
            id: column

            width: frame.w

            HeaderBar {
                id: header

                w: frame.w
                h: frame.h
                width: frame.w
                staleMark: frame.boardState.staleMark
                onLogOutClicked: frame.boardState.logOut()
            }

            Item {
                width: frame.w
                height: frame.h / 100 + frame.h / 70
            }

            Item {
                id: slot

                width: frame.w
                height: frame.h / 1.25
            }

            Item {
                width: frame.w
                height: frame.h / 200
            }

            AdBanner {
                w: frame.w
                h: frame.h
                url: frame.boardState.bannerUrl
            }
        }
    }
}
