pragma ComponentBehavior: Bound
import QtQuick
import Pizarra

// Both boards on one screen: the Loteria board on page 0, the Animalitos board on page 1,
// alternating on the alternation tick. A board exists only while some of it is in view, so each
// one that slides in starts afresh.
Item {
    id: view

    // The page whose board is made on the tick, before its slide starts; -1 between slides.
    property int arriving: -1

    // Starts the slide to the arriving page.
    function slideIn() {
        startSlide.stop();
        slide.from = pages.contentX;
        slide.to = pages.originX + arriving * pages.width;
        slide.start();
    }

    LotteryResultsPageState {
        id: alternation

        objectName: "alternation"
        position: pages.width > 0 ? (pages.contentX - pages.originX) / pages.width : 0
        // The incoming board is made at once and laid out in one frame while nothing moves;
        // made in the slide's first frame instead, it held that frame and the board jumped.
        onAnimateToPage: page => {
            slide.stop();
            view.arriving = page;
            view.Window.window?.update();
            startSlide.start();
        }
    }

    // The slide starts on the frame that showed the incoming board laid out, or a moment later
    // when no frame comes (a window that does not draw now).
    Connections {
        target: view.Window.window
        enabled: startSlide.running
        function onFrameSwapped() {
            view.slideIn();
        }
    }

    Timer {
        id: startSlide

        interval: 250
        onTriggered: view.slideIn()
    }

    ListView {
        id: pages

        objectName: "boardPages"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        // A pixel beyond the view: the next page's slot exists (empty) so that its board can be
        // made before it slides in.
        cacheBuffer: 1
        reuseItems: false
        model: 2

        delegate: Item {
            id: page

            required property int index

            width: ListView.view.width
            height: ListView.view.height

            Loader {
                objectName: page.index === 0 ? "loteriaPage" : "animalitosPage"
                anchors.fill: parent
                active: page.index === view.arriving ||
                        (page.index === 0 ? alternation.position < 1 : alternation.position > 0)
                // By address rather than by component: a board is made afresh each time.
                source: page.index === 0 ? "Loteria.qml" : "Animalitos.qml"
            }
        }
    }

    NumberAnimation {
        id: slide

        objectName: "boardSlide"
        onFinished: view.arriving = -1

        target: pages
        property: "contentX"
        duration: AppRoot.animationMs
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.25, 0.1, 0.25, 1, 1, 1]
    }
}
