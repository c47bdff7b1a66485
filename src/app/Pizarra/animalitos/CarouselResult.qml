import QtQuick
import Pizarra

// One result of a carousel draw: its letters above its digits.
LineCell {
    id: cell

    required property string letters
    required property string digits
    required property fittedText fitted
    required property real topGap

    // Full-width lines: an empty letters line still takes its place (a positioner skips items of
    // zero width), so the digits always stand on the second line.
    Column {
        x: 2
        y: cell.topGap
        width: cell.width - 4

        FitText {
            objectName: "value"
            width: parent.width
            text: cell.letters
            fitted: cell.fitted
        }
        FitText {
            objectName: "value"
            width: parent.width
            text: cell.digits
            fitted: cell.fitted
        }
    }
}
