// Whether the machine has a graphics device worth probing for OpenGL: a DRM node or NVIDIA's
// control node, looked for in a device folder of the test's making.

#include "graphics_device.h"

#include <QtTest>

class TstGraphicsDevice : public QObject {
    Q_OBJECT
private slots:
    void devices_data() {
        QTest::addColumn<QStringList>("nodes"); // files under the device folder; "x/" a folder
        QTest::addColumn<bool>("device");
        QTest::newRow("nothing") << QStringList{} << false;
        QTest::newRow("an empty dri folder") << QStringList{u"dri/"_qs} << false;
        QTest::newRow("other devices only")
            << QStringList{u"dri/"_qs, u"dri/by-path"_qs, u"null"_qs, u"fb0"_qs} << false;
        QTest::newRow("a render node") << QStringList{u"dri/"_qs, u"dri/renderD128"_qs} << true;
        QTest::newRow("a card node") << QStringList{u"dri/"_qs, u"dri/card0"_qs} << true;
        QTest::newRow("NVIDIA's control node") << QStringList{u"nvidiactl"_qs} << true;
    }

    void devices() {
        QFETCH(QStringList, nodes);
        QFETCH(bool, device);
        QTemporaryDir dev;
        QVERIFY(dev.isValid());
        for (const QString& node : nodes) {
            if (node.endsWith(u'/')) {
                QVERIFY(QDir(dev.path()).mkpath(node));
            } else {
                QFile file(dev.filePath(node));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(hasGraphicsDevice(dev.path()), device);
    }
};

QTEST_APPLESS_MAIN(TstGraphicsDevice)
#include "tst_graphics_device.moc"
