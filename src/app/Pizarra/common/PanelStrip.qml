import QtQuick
import Pizarra

// Five pages abreast, snapping, no space before the first or after the last. Reports every page it
// reaches, whether by its own animation or by a drag, and animates to a page when the board asks.
// It always ends on a page that exists and stands exactly on it, whatever the panel count or size
// does meanwhile.
ListView {
    id: strip

    required property BoardState boardState

    readonly property real pageWidth: width / boardState.panelsAbreast
    property int reportedPage: 0
    // The page the strip stands on, or is sliding to.
    property int targetPage: 0
    // The page the latest tick asked for: a slide aims there as far as the pages that exist allow,
    // so a count that grows mid-slide lets it reach the page it was asked for.
    property int askedPage: 0
    readonly property bool sliding: pager.running
    // Through a slide and a moment after it: its pages are best drawn once and moved as images
    // (see StripPage), and the application knows that something moves (see
    // AppRoot.motionStarted). Going back costs a frame, which nobody sees once nothing moves.
    readonly property bool moving: sliding || afterSlide.running
    property bool toldMoving: false
    // Of each set of pages abreast, how many are drawn as images yet: one more on every frame
    // from the start of a slide, since drawing them all at once holds the slide's first frame.
    property int imagePages: 0
    // How far the running slide has gone along its easing curve, 0 to 1. The slide moves contentX
    // from slideFrom to slideTarget by it; retargeting changes those two and leaves the time alone,
    // so a slide always ends when it was going to.
    property real slideProgress: 0
    property real slideFrom: 0
    property real slideTarget: 0

    // Where the pieces of pages drawn as images wait, hidden: beside the strip's parent, which
    // does not move, and off the window, where no frame's repaint reaches them.
    readonly property Item stillPlace: Item {
        parent: strip.parent
        x: -2 * strip.width
        width: strip.width
        height: strip.height
    }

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
    function reachable(page: int): int {
        return Math.max(0, Math.min(page, boardState.lastReachablePage));
    }

    // The contentX that puts page at the left edge, where positionViewAtIndex(page, Beginning)
    // would put it. Computed, since every page has the same width: positioning the view to
    // measure it would build that page's panels (and then the ones it leaves) on every tick.
    function xOfPage(page: int): real {
        const end = Math.max(0, count * pageWidth - width);
        return originX + Math.max(0, Math.min(page * pageWidth, end));
    }

    // Whether the page at index is drawn as an image now: a slide then moves a few images instead
    // of repainting hundreds of pieces on every frame. Always under OpenGL (a software OpenGL
    // keeps up with the slide only so); with the software renderer while the strip moves, so
    // that a strip at rest holds no images.
    function drawnAsImage(index: int): bool {
        return GraphicsInfo.api === GraphicsInfo.OpenGL
                || (moving && index % boardState.panelsAbreast < imagePages);
    }

    function tellMoving(on: bool) {
        if (on === toldMoving)
            return;
        toldMoving = on;
        if (on)
            AppRoot.motionStarted();
        else
            AppRoot.motionEnded();
    }

    function slideTo(to: real) {
        pager.stop();
        slideFrom = contentX;
        slideTarget = to;
        slideProgress = 0;
        pager.start();
    }

    // The running slide ends at to, when it was going to end, from where the strip is now: the
    // start is moved so that the curve passes through here at the present progress.
    function retarget(to: real) {
        const done = slideProgress;
        if (done >= 1) {
            slideTarget = to;
            contentX = to;
            return;
        }
        slideFrom = (contentX - to * done) / (1 - done);
        slideTarget = to;
    }

    function animateTo(page: int) {
        askedPage = page;
        targetPage = reachable(page);
        const to = xOfPage(targetPage);
        if (to !== contentX)
            slideTo(to);
    }

    // After a change of panel count or of size: a running slide is retargeted to the page asked
    // for, as far as it exists, and keeps its end time; a strip at rest is put exactly on its
    // (clamped) page.
    function settle() {
        if (count === 0)
            return;
        if (pager.running) {
            targetPage = reachable(askedPage);
            const to = xOfPage(targetPage);
            if (slideTarget !== to)
                retarget(to);
            return;
        }
        targetPage = reachable(targetPage);
        askedPage = targetPage;
        const to = xOfPage(targetPage);
        if (contentX !== to)
            contentX = to;
    }

    onSlidingChanged: {
        if (!sliding)
            afterSlide.restart();
    }
    onMovingChanged: {
        if (!moving)
            imagePages = 0;
        tellMoving(moving);
    }
    Component.onDestruction: tellMoving(false)

    onSlideProgressChanged: {
        contentX = slideProgress >= 1 ? slideTarget
                                      : slideFrom + (slideTarget - slideFrom) * slideProgress;
    }
    onContentXChanged: {
        const page = pageAt(contentX);
        if (page !== reportedPage && page >= 0) {
            reportedPage = page;
            boardState.pageReached(page);
        }
    }
    // A drag moves the strip too: where it comes to rest is its page.
    onMovementEnded: {
        targetPage = reachable(pageAt(contentX));
        askedPage = targetPage;
    }
    onCountChanged: {
        if (count === 0) {
            reportedPage = 0;
            targetPage = 0;
            askedPage = 0;
        }
        settleSoon.restart();
    }
    onWidthChanged: settleSoon.restart()

    Connections {
        target: strip.Window.window
        enabled: strip.moving && strip.imagePages < strip.boardState.panelsAbreast
        function onFrameSwapped() {
            strip.imagePages += 1;
        }
    }

    Timer {
        id: afterSlide

        // A twentieth of a slide: a quarter of a second, less when the periods are sped up.
        interval: Math.min(250, AppRoot.animationMs / 20)
    }

    // Once the delegates have taken the new count or width.
    Timer {
        id: settleSoon

        interval: 0
        onTriggered: strip.settle()
    }

    NumberAnimation {
        id: pager

        objectName: "pager"
        target: strip
        property: "slideProgress"
        from: 0
        to: 1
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
