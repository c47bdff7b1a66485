import QtQuick
import Pizarra

// The advertising banner: the image at the current index, or the product logo when there is none.
Item {
    id: banner

    required property real w
    required property real h
    required property string url

    implicitWidth: w
    implicitHeight: h / 10 + h / 100

    Rectangle {
        id: box

        width: banner.w / 1.1
        height: banner.h / 10
        anchors.horizontalCenter: parent.horizontalCenter
        color: "white"
        border.color: "#9E9E9E"
        border.width: 1
        radius: 5

        Image {
            id: advert

            objectName: "advert"
            anchors.centerIn: parent
            visible: banner.url !== ""
            source: banner.url !== "" ? "image://ad/" + encodeURIComponent(banner.url) : ""
            asynchronous: true
            // The application's advert cache keeps the pictures of the list (see
            // AdvertCache); a second copy in the engine's would only cost memory.
            cache: false
            fillMode: Image.PreserveAspectFit
            // Natural size, or scaled down to fit.
            width: Math.min(implicitWidth, box.width - 2)
            height: Math.min(implicitHeight, box.height - 2)
        }

        AssetImage {
            objectName: "bannerLogo"
            anchors.fill: parent
            anchors.margins: 1
            visible: banner.url === ""
            source: Product.logo
        }
    }
}
