pragma ComponentBehavior: Bound
import QtQuick
import Pizarra

// Two lotteries stacked on one strip page; what does not fit the page is cut off.
Item {
    id: page

    required property loteriaPanel upper
    required property loteriaPanel lower
    required property bool hasLower
    required property real w
    required property real h
    required property list<fittedText> kindFits

    clip: true

    Column {
        x: page.w / 100
        width: page.width - page.w / 100

        LoteriaPanel {
            objectName: "upperPanel"
            width: parent.width
            height: page.upper.singleColumn ? page.h / 1.28 : page.h / 2.5
            panel: page.upper
            isLower: false
            listHeight: page.upper.singleColumn ? page.h / 1.6 : page.h / 3.6
            w: page.w
            h: page.h
            kindFits: page.kindFits
        }

        Item {
            width: parent.width
            height: page.h / 100 + page.h / 90
            visible: page.hasLower
        }

        LoteriaPanel {
            objectName: "lowerPanel"
            width: parent.width
            height: page.h / 2.8
            visible: page.hasLower
            panel: page.lower
            isLower: true
            listHeight: page.h / 1.3
            w: page.w
            h: page.h
            kindFits: page.kindFits
        }
    }
}
