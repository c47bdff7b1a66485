import QtQuick
import QtQuick.Controls

// A blank page with a spinning progress indicator while a start-up read is pending.
Page {
    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
