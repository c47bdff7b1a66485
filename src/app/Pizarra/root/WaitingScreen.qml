import QtQuick

// A spinning progress indicator on the window's blank page while a start-up read is pending.
Item {

    // A ring with a brighter arc that turns once a second; it only exists while this page does.
    Item {
        id: spinner

        anchors.centerIn: parent
        width: 28
        height: 28

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 3
            border.color: "#33000000"
        }
        Rectangle {
            x: (spinner.width - width) / 2
            width: 6
            height: 6
            radius: 3
            color: "black"
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
