import QtQuick
import QtQuick.Controls
import Pizarra

// The refusal message: the service's own text on red, no title, no buttons.
Popup {
    id: dialog

    required property real w
    required property real h
    required property string message

    parent: Overlay.overlay
    modal: true
    // Escape reaches a popup only when it has the focus.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 24
    width: Math.min(w, implicitContentWidth + leftPadding + rightPadding)
    height: Math.min(h / 1.5, implicitContentHeight + topPadding + bottomPadding)

    background: Rectangle {
        color: Look.errorRed
        radius: 10
    }

    contentItem: Text {
        objectName: "errorText"
        text: dialog.message
        color: "white"
        font.family: Look.formFont
        font.pixelSize: Math.max(1, dialog.h / 50)
        wrapMode: Text.Wrap
        clip: true
    }
}
