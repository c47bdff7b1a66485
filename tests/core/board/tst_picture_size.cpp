/*
 * Checks the pixel size at which a picture should be decoded to fill a box without losing its
 * proportions or exceeding its natural size. Each row gives the picture's size, the box, the
 * screen's pixel ratio and the expected answer. An invalid QSize() as the answer means that no
 * reduced size applies.
 */
#include "picture_size.h"

#include <QtTest>

using pizarra::pictureDecodeSize;

class TstPictureSize : public QObject {
    Q_OBJECT
private slots:
    void decodeSize_data() {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("expected");
        // A panel's header picture at 1920x1080: the height limits it.
        QTest::newRow("header, height-limited")
            << QSize(400, 130) << QSizeF(384, 72) << 1.0 << QSize(222, 72);
        // A tall narrow box: the width limits it.
        QTest::newRow("width-limited")
            << QSize(400, 130) << QSizeF(100, 300) << 1.0 << QSize(100, 33);
        QTest::newRow("same proportions")
            << QSize(600, 200) << QSizeF(300, 100) << 1.0 << QSize(300, 100);
        // Never larger than the file: a box that could hold more keeps the natural size.
        QTest::newRow("box larger than the picture")
            << QSize(70, 70) << QSizeF(600, 200) << 1.0 << QSize();
        QTest::newRow("box exactly the picture")
            << QSize(70, 70) << QSizeF(70, 70) << 1.0 << QSize();
        // The box is 200 x 144 in device pixels, so the width limits: 200 / 400 is 0.5, and half
        // of 130 is 65.
        QTest::newRow("high-density screen")
            << QSize(400, 130) << QSizeF(100, 72) << 2.0 << QSize(200, 65);
        // 54 x 2 is 108 device pixels, more than the picture's 70, so nothing is reduced.
        QTest::newRow("high density reaches the natural size")
            << QSize(70, 70) << QSizeF(54, 54) << 2.0 << QSize();
        QTest::newRow("fractional box rounds up")
            << QSize(70, 70) << QSizeF(53.6, 53.6) << 1.0 << QSize(54, 54);
        // The scale is 10 / 4000, which leaves a height of 0.025 pixels; it is held at 1 because a
        // height of 0 would make the size empty.
        QTest::newRow("a sliver keeps one pixel")
            << QSize(4000, 10) << QSizeF(10, 10) << 1.0 << QSize(10, 1);
        // Nothing known yet: the natural size.
        QTest::newRow("unknown picture") << QSize() << QSizeF(100, 100) << 1.0 << QSize();
        QTest::newRow("empty box") << QSize(400, 130) << QSizeF(0, 72) << 1.0 << QSize();
        QTest::newRow("box not laid out") << QSize(400, 130) << QSizeF(-1, -1) << 1.0 << QSize();
        QTest::newRow("no ratio") << QSize(400, 130) << QSizeF(100, 50) << 0.0 << QSize();
    }
    void decodeSize() {
        QFETCH(QSize, natural);
        QFETCH(QSizeF, box);
        QFETCH(qreal, ratio);
        QFETCH(QSize, expected);
        QCOMPARE(pictureDecodeSize(natural, box, ratio), expected);
    }
};

QTEST_APPLESS_MAIN(TstPictureSize)
#include "tst_picture_size.moc"
