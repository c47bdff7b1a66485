import QtQuick
import Pizarra

// A shipped image, fitted to its box with its proportions kept; a missing or undecodable file
// draws a neutral box of the same size instead.
Item {
    id: root

    required property url source
    property bool asynchronous: false
    readonly property alias status: image.status

    // The picture's own size, whatever size it is decoded at.
    readonly property size naturalSize: PictureSizes.naturalSize(source)

    implicitWidth: naturalSize.width > 0 ? naturalSize.width : image.implicitWidth
    implicitHeight: naturalSize.height > 0 ? naturalSize.height : image.implicitHeight

    Image {
        id: image

        objectName: "image"
        anchors.fill: parent
        source: root.source
        // Decoded at the size it is drawn (never above its own): a picture drawn small holds
        // only what is drawn.
        sourceSize: PictureSizes.decodeSize(root.source, width, height)
        fillMode: Image.PreserveAspectFit
        asynchronous: root.asynchronous
        smooth: true
        mipmap: true
    }

    MissingPicture {
        visible: image.status === Image.Error
    }
}
