import QtQuick

// What a picture that cannot be shown (missing file, unreadable data) draws instead: a neutral box
// of the picture's size.
Rectangle {
    objectName: "placeholder"
    anchors.fill: parent
    color: "#E6E6E6"
    border.color: "#C8C8C8"
    radius: Math.min(width, height) / 10
}
