#include "support_app.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QQmlListReference>
#include <QSet>
#include <QTest>

// Renders the sign-in screen, the sign-in error dialog and the board chooser. Every run checks
// that each renders a real picture of the window's size; with PIZARRA_RENDER_DIR set, the pictures
// are also written there as PNG files (tools/render-screens.sh).
class RenderScreensTest : public QObject {
    Q_OBJECT
private slots:
    void signInScreens_data();
    void signInScreens();
};

namespace {

const QColor kBackground(0x77, 0x7D, 0xF2);
const QColor kErrorRed(228, 60, 48);

QList<QObject*> dialogsOf(QQuickItem* screen) {
    QList<QObject*> out;
    QQmlListReference list(screen, "dialogs");
    for (qsizetype i = 0; i < list.count(); ++i)
        out.append(list.at(i));
    return out;
}

QQuickItem* popupItemOf(QObject* popup) {
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

int distinctColours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

bool sameColour(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
           qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

void RenderScreensTest::signInScreens_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1280x720") << QSize(1280, 720);
}

void RenderScreensTest::signInScreens() {
    QFETCH(QSize, size);
    const QString outDir = qEnvironmentVariable("PIZARRA_RENDER_DIR");
    const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());

    AppHarness app(1.0);
    QVERIFY(app.launch(size));
    QVERIFY(app.waitForStack());
    QCOMPARE(app.topScreen(), QStringLiteral("InicioSesion"));
    QQuickItem* screen = app.topItem();
    QTRY_COMPARE(QSize(qRound(screen->width()), qRound(screen->height())), size);

    const auto grab = [&](const QString& name) {
        const QImage image = app.window()->grabWindow();
        if (!outDir.isEmpty() && !image.isNull()) {
            QDir().mkpath(outDir);
            const QString file = QDir(outDir).filePath(name + suffix);
            if (!image.save(file))
                qWarning("could not write %s", qPrintable(file));
        }
        return image;
    };

    // The sign-in screen: the board colour beside the card, a picture with real content.
    const QImage signIn = grab(QStringLiteral("signin"));
    QCOMPARE(signIn.size(), size);
    QVERIFY(distinctColours(signIn) > 20);
    QVERIFY(sameColour(signIn.pixelColor(size.width() / 8, size.height() * 3 / 5), kBackground));
    QVERIFY(sameColour(signIn.pixelColor(size.width() / 2, 1), Qt::white)); // header strip

    // The error dialog with the demo service's refusal.
    auto* user = screen->property("userField").value<QQuickItem*>();
    auto* password = screen->property("passwordField").value<QQuickItem*>();
    auto* button = screen->property("signInButton").value<QQuickItem*>();
    QVERIFY(user && password && button);
    AppHarness::typeInto(user, QString::fromLatin1(pizarra::demo::kDemoUser));
    AppHarness::typeInto(password, QStringLiteral("equivocada"));
    AppHarness::click(button);
    QTRY_COMPARE(dialogsOf(screen).size(), 1);
    QPointer<QObject> errorDialog = dialogsOf(screen).constFirst();
    QTRY_VERIFY(errorDialog->property("opened").toBool());
    const QImage error = grab(QStringLiteral("error"));
    QCOMPARE(error.size(), size);
    QQuickItem* box = popupItemOf(errorDialog);
    QVERIFY(box);
    const QPointF inside = box->mapToScene(QPointF(4, box->height() / 2));
    QVERIFY(sameColour(error.pixelColor(inside.toPoint()), kErrorRed));

    // The board chooser after the demo credentials.
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, size.height() - 5)); // outside the dialog
    QTRY_VERIFY(dialogsOf(screen).isEmpty());
    AppHarness::typeInto(password, QString()); // focus it
    QTest::keyClick(app.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(app.window(), Qt::Key_Backspace);
    AppHarness::typeInto(password, QString::fromLatin1(pizarra::demo::kDemoPassword));
    QCOMPARE(password->property("text").toString(),
             QString::fromLatin1(pizarra::demo::kDemoPassword));
    AppHarness::click(button);
    QTRY_COMPARE(dialogsOf(screen).size(), 1);
    QObject* chooser = dialogsOf(screen).constFirst();
    QTRY_VERIFY(chooser->property("opened").toBool());
    const QImage choosing = grab(QStringLiteral("chooser"));
    QCOMPARE(choosing.size(), size);
    QVERIFY(distinctColours(choosing) > 20);
    QQuickItem* first = AppHarness::find(popupItemOf(chooser), QStringLiteral("choice_main"));
    QVERIFY(first);
    const QPointF onButton = first->mapToScene(QPointF(3, first->height() / 2));
    QVERIFY(sameColour(choosing.pixelColor(onButton.toPoint()), kBackground));
}

QTEST_MAIN(RenderScreensTest)
#include "tst_render_screens.moc"
