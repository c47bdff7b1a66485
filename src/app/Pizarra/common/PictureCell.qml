import QtQuick
import Pizarra

// The picture box of a result line: the animated loading placeholder stands in until the picture
// has loaded, then the picture fades in over it. Built from as few items as it can be: a board
// holds dozens of these.
LineCell {
    id: cell

    required property url source

    // Only while the picture loads; every placeholder plays the one shared animation.
    LoadingImage {
        objectName: "loadingPlaceholder"
        anchors.fill: parent
        anchors.margins: 2
        visible: picture.opacity < 1
    }

    Image {
        id: picture

        objectName: "picture"
        anchors.fill: parent
        anchors.margins: 2
        source: cell.source
        // Decoded at the height it is drawn. Bound to the box alone: a new picture in the line
        // then loads once, and costs no look-up.
        sourceSize.height: height
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        mipmap: true
        // A missing picture shows the neutral box at once instead of spinning forever.
        opacity: status === Image.Ready || status === Image.Error ? 1 : 0

        // Not while something moves: a fade would redraw the moving page on every frame.
        Behavior on opacity {
            enabled: !AppRoot.moving

            NumberAnimation {
                duration: 400
            }
        }

        MissingPicture {
            visible: picture.status === Image.Error
        }
    }
}
