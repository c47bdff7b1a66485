pragma ComponentBehavior: Bound
import QtQuick
import Pizarra

// Both boards on one screen: the Loteria board on page 0, the Animalitos board on page 1,
// alternating on the alternation tick. A board exists only while some of it is in view, so each
// one that slides in starts afresh.
Item {
    id: view

    LotteryResultsPageState {
        id: alternation

        objectName: "alternation"
        position: pages.width > 0 ? (pages.contentX - pages.originX) / pages.width : 0
        onAnimateToPage: page => {
            slide.stop();
            slide.from = pages.contentX;
            slide.to = pages.originX + page * pages.width;
            slide.start();
        }
    }

    ListView {
        id: pages

        objectName: "boardPages"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0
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
                active: page.index === 0 ? alternation.position < 1 : alternation.position > 0
                // By address rather than by component: a board is made afresh each time.
                source: page.index === 0 ? "Loteria.qml" : "Animalitos.qml"
            }
        }
    }

    NumberAnimation {
        id: slide

        target: pages
        property: "contentX"
        duration: AppRoot.animationMs
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.25, 0.1, 0.25, 1, 1, 1]
    }
}
