import QtQuick
import Pizarra

// A board text drawn as its fit says: at one size, in the lines its box has room for, whole inside
// its box; cut with an ellipsis only when even the legible floor is too big. A text that ran past
// its box would read as part of another result.
Text {
    // From TextFitter, for this text alone or for its whole column.
    property fittedText fitted

    font: fitted.font
    maximumLineCount: Math.max(1, fitted.lines)
    // Laid out as it was measured; words stay whole unless the text is cut anyway.
    wrapMode: fitted.wraps ? Text.Wrap : Text.NoWrap
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
