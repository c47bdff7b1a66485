import QtQuick
import Pizarra

// A picture with the animated loading placeholder standing in until it has loaded, then fading in.
Item {
    id: root

    required property url source

    AnimatedImage {
        id: placeholder

        objectName: "loadingPlaceholder"
        anchors.centerIn: parent
        height: parent.height
        width: parent.width
        fillMode: Image.PreserveAspectFit
        source: Product.loadingImage
        playing: visible
        visible: picture.opacity < 1
    }

    AssetImage {
        id: picture

        objectName: "picture"
        anchors.fill: parent
        source: root.source
        asynchronous: true
        // A missing picture shows the neutral box at once instead of spinning forever.
        opacity: status === Image.Ready || status === Image.Error ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: 400
            }
        }
    }
}
