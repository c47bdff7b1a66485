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

        // The number above the name, the pair centred in the cell's border: the block is the
        // cell's own height, or its texts' when they need more.
        readonly property real blockHeight: Math.min(
            Math.max(line.w / 36, number.implicitHeight + animalName.implicitHeight), height - 2)

        FitText {
            id: number

            objectName: "number"
            x: 2
            y: (parent.height - parent.blockHeight) / 2
            width: parent.width - 4
            text: line.draw.numero
            fitted: line.numberFit
        }
        FitText {
            id: animalName

            objectName: "animalName"
            x: 2
            y: number.y + number.height
            width: parent.width - 4
            text: line.draw.nombre
            fitted: line.nameFit
        }
    }

    PictureCell {
        objectName: "pictureCell"
        x: 2 * line.third + line.w / 100
        width: Math.max(0, line.third - 2 * line.w / 100)
        height: line.pictureHeight
        source: line.draw.imagen
    }
}
