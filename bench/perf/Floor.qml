import QtQuick

// The floor: the least a Qt Quick window can do to slide a board-sized strip of five cards, the
// way the board's strip slides (5 s, bezier 0.42, 0, 0.58, 1, two pages every cycle).
Rectangle {
    id: root

    property int cycleMs: 30000
    property int slideMs: 5000
    property int firstSlideMs: 30000

    signal slideStarting

    color: "#12355b"

    ListView {
        id: strip

        readonly property real pageWidth: width / 5

        anchors.fill: parent
        anchors.topMargin: parent.height / 10
        anchors.bottomMargin: parent.height / 10
        orientation: ListView.Horizontal
        interactive: false
        model: 24
        delegate: Item {
            width: ListView.view.width / 5
            height: ListView.view.height

            Rectangle {
                anchors.fill: parent
                anchors.margins: 12
                radius: 16
                color: "white"
            }
        }
    }

    NumberAnimation {
        id: slide

        target: strip
        property: "contentX"
        duration: root.slideMs
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
    }

    Timer {
        id: cycle

        interval: root.firstSlideMs
        running: true
        onTriggered: {
            interval = root.cycleMs;
            restart();
            const page = Math.round(strip.contentX / strip.pageWidth) + 2;
            root.slideStarting();
            slide.from = strip.contentX;
            slide.to = (page > strip.count - 5 ? 0 : page) * strip.pageWidth;
            slide.start();
        }
    }
}
