import QtQuick
import Pizarra

// One result of a carousel draw: its letters above its digits.
LineCell {
    id: cell

    required property string letters
    required property string digits
    required property real fontSize
    required property real topGap

    // Full-width lines: an empty letters line still takes its place (a positioner skips items of
    // zero width), so the digits always stand on the second line.
    Column {
        y: cell.topGap
        width: cell.width

        FitText {
            width: parent.width
            text: cell.letters
            font.pixelSize: Math.max(1, cell.fontSize)
        }
        FitText {
            width: parent.width
            text: cell.digits
            font.pixelSize: Math.max(1, cell.fontSize)
        }
    }
}
