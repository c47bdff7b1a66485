import QtQuick
import Pizarra

// A picture with the animated loading placeholder standing in until it has loaded, then fading in.
Item {
    id: root

    required property url source

    // Only while the picture loads: an animated image keeps its own decoder and frames, and
    // a board holds dozens of pictures.
    Loader {
        objectName: "loadingPlaceholder"
        anchors.fill: parent
        active: picture.opacity < 1

        sourceComponent: AnimatedImage {
            fillMode: Image.PreserveAspectFit
            source: Product.loadingImage
        }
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
