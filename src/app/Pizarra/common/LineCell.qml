import QtQuick
import Pizarra

// A box of a result line: thin grey border, rounded corners.
Rectangle {
    color: "white"
    border.color: Look.cellBorder
    border.width: 1
    radius: 10
}
