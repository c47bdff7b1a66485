import QtQuick
import Pizarra

// One line of a board value drawn whole: at its size when it fits the width it is given, shrunk
// to that width otherwise (down to a legible floor), never cut off. A clipped value would read as
// another result.
Text {
    font.family: Look.panelFont
    font.bold: true
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Math.min(font.pixelSize, Look.legibleTextPixels)
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
