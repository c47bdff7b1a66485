import QtQuick

// The white card every animal-lottery panel stands on, with the gaps between neighbours.
Item {
    id: card

    required property real w
    required property real h
    default property alias content: inner.data
    // The card's border, inside which its content stays.
    readonly property real border: inner.border.width

    Rectangle {
        id: inner

        objectName: "card"
        anchors.fill: parent
        anchors.leftMargin: card.w / 150
        anchors.rightMargin: card.w / 150
        anchors.bottomMargin: card.h / 90
        color: "white"
        border.color: "black"
        border.width: 1
        radius: 10
    }
}
