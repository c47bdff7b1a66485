import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Pizarra

// The boards' header bar: logo, version, title and the log-out button; under the version, the
// optional data-age line when the board's results are old.
Rectangle {
    id: bar

    required property real w
    required property real h
    required property string staleMark
    signal logOutClicked

    color: "white"
    implicitWidth: w
    implicitHeight: h / 14

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.topMargin: bar.h / 100
        anchors.bottomMargin: bar.h / 100
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AssetImage {
                anchors.centerIn: parent
                width: Math.min(bar.w / 15, parent.width)
                height: Math.min(bar.h / 15, parent.height)
                source: Product.logo
            }
        }

        Text {
            text: "Versión " + Product.version
            font.family: Look.panelFont
            font.pixelSize: Math.max(1, bar.h / 70)
            color: "black"

            // Hangs below the version, so that the row keeps its layout with or without it.
            Text {
                objectName: "staleMark"
                anchors.top: parent.bottom
                anchors.left: parent.left
                visible: text !== ""
                text: bar.staleMark
                font.family: Look.panelFont
                font.pixelSize: Math.max(1, bar.h / 80)
                color: "#6b6b6b"
            }
        }

        Text {
            Layout.leftMargin: bar.w / 8
            Layout.rightMargin: bar.w / 8
            text: "RESULTADOS DE LOTERÍAS"
            font.family: Look.displayFont
            font.bold: true
            font.pixelSize: Math.max(1, bar.h / 35)
            color: Look.title
        }

        // A template button: everything it draws is given here, and no style is loaded for it.
        T.Button {
            id: logOut

            objectName: "logOutButton"
            Layout.preferredWidth: bar.w / 8
            Layout.preferredHeight: Math.min(bar.h / 10, row.height)
            padding: 0
            background: Rectangle {
                color: "transparent"
                border.color: "white"
                border.width: 1
                radius: 2
            }
            contentItem: Item {
                LogOutIcon {
                    anchors.centerIn: parent
                    width: Math.max(8, bar.h / 45)
                    height: width
                }
            }
            onClicked: bar.logOutClicked()
        }
    }
}
