#include "support_app.h"

#include "app_root.h"
#include "loading_animation.h"
#include "loading_image.h"

#include <QQmlComponent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The loading placeholder: one animation decoded once and played for every picture that loads,
// only while some placeholder is shown.
class LoadingPlaceholderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theAnimationPlaysOnlyWhileWatched() {
        LoadingAnimation animation(QStringLiteral(":/assets/image/loading.gif"));
        QCOMPARE(animation.frameCount(), 0); // nothing read before it is needed
        QVERIFY(!animation.running());
        QVERIFY(animation.frame().isNull());

        animation.watch();
        QVERIFY(animation.frameCount() > 1);
        QVERIFY(animation.running());
        QCOMPARE(animation.frame().size(), QSize(64, 64));
        QSignalSpy frames(&animation, &LoadingAnimation::frameChanged);
        QTRY_VERIFY(frames.count() >= animation.frameCount() + 1); // round the loop and on
        QCOMPARE(animation.frameIndex(), int(frames.count()) % animation.frameCount());

        // Watchers nest: the clock stops with the last one, and one unwatch too many is harmless.
        animation.watch();
        animation.unwatch();
        QVERIFY(animation.running());
        animation.unwatch();
        QVERIFY(!animation.running());
        animation.unwatch();
        animation.watch();
        QVERIFY(animation.running());
    }

    void anUnreadableFileDrawsNothing_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not an image") << QByteArray("GIF89a but nothing after it");
    }
    void anUnreadableFileDrawsNothing() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("loading.gif"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "loading placeholder .* cannot be read")));
        LoadingAnimation animation(path);
        animation.watch();
        QCOMPARE(animation.frameCount(), 0);
        QVERIFY(animation.frame().isNull());
        QVERIFY(!animation.running()); // nothing to play: no clock
    }

    // An item shows the shared animation's frames while it is visible and stops the clock when
    // hidden; what it draws is the frame, not an empty box.
    void thePlaceholderDrawsTheSharedFrames() {
        AppHarness app;
        QVERIFY(app.launch());
        QQmlComponent component(app.engine());
        component.setData("import QtQuick\nimport Pizarra\nLoadingImage { width: 48; height: 48 }",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* item = qobject_cast<LoadingImage*>(object.get());
        QVERIFY(item);
        const QImage without = app.window()->grabWindow().copy(0, 0, 48, 48);
        item->setParentItem(app.window()->contentItem());
        item->setZ(1000);
        LoadingAnimation& animation = app.root()->loadingAnimation();
        QVERIFY(animation.running());
        QTRY_VERIFY(item->drawnFrame() >= 0);
        const int first = item->drawnFrame();
        QTRY_VERIFY(item->drawnFrame() != first);

        const QImage window = app.window()->grabWindow();
        const QImage box = window.copy(0, 0, 48, 48);
        QSet<QRgb> colours;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                colours.insert(box.pixel(x, y));
        QVERIFY2(colours.size() > 2 && box != without, "the placeholder drew nothing");
        if (qEnvironmentVariableIsSet("PIZARRA_RENDER_DIR"))
            box.save(qEnvironmentVariable("PIZARRA_RENDER_DIR") + QStringLiteral("/loading.png"));

        item->setVisible(false);
        QVERIFY(!animation.running());
        item->setVisible(true);
        QVERIFY(animation.running());
        object.reset();
        QVERIFY(!animation.running()); // a placeholder that goes away stops watching
    }
};

QTEST_MAIN(LoadingPlaceholderTest)
#include "tst_loading_placeholder.moc"
