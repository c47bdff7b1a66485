import QtQuick
import Pizarra

// A page of the panel strip. While the strip says so (see PanelStrip.drawnAsImage) the page is
// one image that moves, and the pieces it shows wait, hidden, off the window: the software
// renderer walks every piece under a moving item on every frame, hidden or not, so they must
// not move with the image. The image follows what they show, as a layer would.
Item {
    id: page

    required property int index
    required property PanelStrip strip
    default property alias content: body.data
    readonly property bool asImage: strip.drawnAsImage(index)

    ShaderEffectSource {
        objectName: "pageImage"
        anchors.fill: parent
        visible: page.asImage
        sourceItem: page.asImage ? body : null
        hideSource: true
        // Drawn at its own size, as a layer is: no filtering while it moves.
        smooth: false
    }

    Item {
        id: body

        objectName: "pageBody"
        width: page.width
        height: page.height
        parent: page.asImage ? page.strip.stillPlace : page
    }
}
