import QtQuick
import Pizarra

// Five pages abreast, snapping, no space before the first or after the last. Reports every page it
// reaches, whether by its own animation or by a drag, and animates to a page when the board asks.
ListView {
    id: strip

    required property BoardState boardState

    readonly property real pageWidth: width / boardState.panelsAbreast
    property int reportedPage: 0
    // True while animateTo measures its target: those moves are not pages reached.
    property bool measuring: false

    orientation: ListView.Horizontal
    snapMode: ListView.SnapToItem
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    cacheBuffer: 0
    model: boardState.panels

    // The page at the strip's left edge.
    function pageAt(x: real): int {
        return pageWidth > 0 ? Math.round((x - originX) / pageWidth) : 0;
    }

    // The strip cannot pass its last reachable page.
    function animateTo(page: int) {
        const target = Math.max(0, Math.min(page, boardState.lastReachablePage));
        const from = contentX;
        measuring = true;
        positionViewAtIndex(target, ListView.Beginning);
        const to = contentX;
        contentX = from;
        measuring = false;
        if (to === from)
            return;
        pager.stop();
        pager.from = from;
        pager.to = to;
        pager.start();
    }

    onContentXChanged: {
        if (measuring)
            return;
        const page = pageAt(contentX);
        if (page !== reportedPage && page >= 0) {
            reportedPage = page;
            boardState.pageReached(page);
        }
    }
    onCountChanged: if (count === 0)
        reportedPage = 0

    NumberAnimation {
        id: pager

        objectName: "pager"
        target: strip
        property: "contentX"
        duration: AppRoot.animationMs
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    Connections {
        target: strip.boardState
        function onAnimateToPage(page: int) {
            strip.animateTo(page);
        }
    }
}
