pragma Singleton
import QtQuick

// The product's colours and font families.
QtObject {
    readonly property color background: "#777DF2"
    readonly property color title: "#AACF60"
    readonly property color signInButton: "#1ACC8D"
    readonly property color errorRed: Qt.rgba(228 / 255, 60 / 255, 48 / 255, 1)
    readonly property color cellBorder: "#9E9E9E"
    readonly property color plainBlue: "#2196F3"
    readonly property color plainGreen: "#4CAF50"
    readonly property string displayFont: "Designer"
    readonly property string panelFont: "Nunito"
    readonly property string formFont: "Poppins"
}
