import QtQuick
import Pizarra

// One draw of an ordinary panel: time, number with the animal's name, and its picture.
Item {
    id: line

    required property resultLine draw
    required property real w
    required property real h
    required property bool compact
    required property fittedText timeFit
    required property fittedText numberFit
    required property fittedText nameFit

    readonly property real third: width / 3
    readonly property real timeTop: compact ? h / 110 : h / 200
    readonly property real pictureHeight: compact ? h / 18 : h / 20

    height: Math.max(timeTop + h / 20, h / 250 + h / 20, pictureHeight)

    LineCell {
        objectName: "timeCell"
        x: line.w / 100
        y: line.timeTop
        width: Math.max(0, line.third - 2 * line.w / 100)
        height: line.h / 20

        FitText {
            objectName: "value"
            anchors.fill: parent
            anchors.margins: 2
            text: line.draw.hora
            fitted: line.timeFit
        }
    }

    LineCell {
        objectName: "numberCell"
        x: line.third
        y: line.h / 250
        width: line.third
        height: line.h / 20

        Column {
            anchors.centerIn: parent
            width: parent.width - 4
            // The block's height, or its texts' when they need more, within the cell's border.
            height: Math.min(Math.max(line.w / 36, implicitHeight), parent.height - 2)

            FitText {
                width: parent.width
                objectName: "number"
                text: line.draw.numero
                fitted: line.numberFit
            }
            FitText {
                objectName: "animalName"
                width: parent.width
                text: line.draw.nombre
                fitted: line.nameFit
            }
        }
    }

    LineCell {
        objectName: "pictureCell"
        x: 2 * line.third + line.w / 100
        width: Math.max(0, line.third - 2 * line.w / 100)
        height: line.pictureHeight

        FadeInImage {
            anchors.fill: parent
            anchors.margins: 2
            source: line.draw.imagen
        }
    }
}
