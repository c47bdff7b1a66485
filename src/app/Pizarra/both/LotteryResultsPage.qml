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
    // Each page's board has had its first answer (or its first fetch failed).
    property bool loteriaAnswered: false
    property bool animalitosAnswered: false
    readonly property bool arrivingAnswered: arriving === 0 ? loteriaAnswered
                                                            : arriving === 1 && animalitosAnswered
    // Between the tick and the moment the arriving board may slide in.
    property bool waitingForAnswer: false
    // Frames still to draw, with nothing moving, before the slide starts.
    property int framesBeforeSlide: 0

    onArrivingAnsweredChanged: {
        if (arrivingAnswered)
            arrivalReady();
    }

    function setAnswered(page: int, answered: bool) {
        if (page === 0)
            loteriaAnswered = answered;
        else
            animalitosAnswered = answered;
    }

    // The arriving board holds its first answer, or has waited long enough for it. Its panels are
    // laid out and drawn while nothing moves: two frames, since a frame already under way when
    // the answer came may be the first one to report.
    function arrivalReady() {
        if (!waitingForAnswer)
            return;
        waitingForAnswer = false;
        answerWait.stop();
        framesBeforeSlide = 2;
        view.Window.window?.update();
        startSlide.start();
    }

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
        // The incoming board is made at once, fetches, and slides in once its first answer is
        // in and laid out while nothing moves (or once it has waited for it long enough): made
        // in the slide's first frame, or answered during the slide, it held a frame and the
        // board jumped.
        onAnimateToPage: page => {
            slide.stop();
            startSlide.stop();
            view.waitingForAnswer = true;
            answerWait.start();
            view.arriving = page;
            if (view.arrivingAnswered)
                view.arrivalReady();
        }
    }

    Timer {
        id: answerWait

        interval: AppRoot.arrivalWaitMs
        onTriggered: view.arrivalReady()
    }

    // The slide starts on the second frame that showed the incoming board laid out, or a moment
    // later when no frame comes (a window that does not draw now).
    Connections {
        target: view.Window.window
        enabled: startSlide.running
        function onFrameSwapped() {
            view.framesBeforeSlide -= 1;
            if (view.framesBeforeSlide <= 0)
                view.slideIn();
            else
                view.Window.window?.update();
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
                id: board

                readonly property bool answered: (board.item as BoardFrame)?.boardState
                                                 .firstFetchEnded ?? false

                onAnsweredChanged: view.setAnswered(page.index, answered)
                Component.onDestruction: view.setAnswered(page.index, false)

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
