import QtQuick

// A shipped image; a missing or undecodable file draws a neutral box of the same size instead.
Item {
    id: root

    required property url source
    property int fillMode: Image.PreserveAspectFit
    property bool asynchronous: false
    readonly property alias status: image.status

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight

    Image {
        id: image

        anchors.fill: parent
        source: root.source
        fillMode: root.fillMode
        asynchronous: root.asynchronous
        smooth: true
        mipmap: true
    }

    Rectangle {
        objectName: "placeholder"
        anchors.fill: parent
        visible: image.status === Image.Error
        color: "#E6E6E6"
        border.color: "#C8C8C8"
        radius: Math.min(width, height) / 10
    }
}
