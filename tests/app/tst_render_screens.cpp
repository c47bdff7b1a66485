#include "support_app.h"

#include "board_state.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTest>

// Renders the sign-in screen, the sign-in error dialog, the board chooser, both boards and the
// both-boards view mid-slide. Every run checks that each renders a real picture of the window's
// size; with PIZARRA_RENDER_DIR set, the pictures are also written there as PNG files
// (tools/render-screens.sh).
class RenderScreensTest : public QObject {
    Q_OBJECT
private slots:
    void signInScreens_data();
    void signInScreens();
    void boards_data();
    void boards();
};

namespace {

const QColor kBackground(0x77, 0x7D, 0xF2);
const QColor kErrorRed(228, 60, 48);

int distinctColours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

// Writes image as name-WxH.png into PIZARRA_RENDER_DIR when it is set.
void keep(const QImage& image, const QString& name) {
    const QString outDir = qEnvironmentVariable("PIZARRA_RENDER_DIR");
    if (outDir.isEmpty() || image.isNull())
        return;
    QDir().mkpath(outDir);
    const QString file = QDir(outDir).filePath(
        QStringLiteral("%1-%2x%3.png").arg(name).arg(image.width()).arg(image.height()));
    if (!image.save(file))
        qWarning("could not write %s", qPrintable(file));
}

// Every board under item has its panels.
bool boardsFilled(QQuickItem* item) {
    const auto states = AppHarness::boardsUnder(item);
    if (states.isEmpty())
        return false;
    for (BoardState* state : states)
        if (state->panelCount() == 0)
            return false;
    return true;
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

    AppHarness app(1.0);
    QVERIFY(app.launch(size));
    QVERIFY(app.waitForStack());
    QCOMPARE(app.topScreen(), QStringLiteral("InicioSesion"));
    QQuickItem* screen = app.topItem();
    QTRY_COMPARE(QSize(qRound(screen->width()), qRound(screen->height())), size);

    const auto grab = [&](const QString& name) {
        const QImage image = app.window()->grabWindow();
        keep(image, name);
        return image;
    };

    // The sign-in screen: the board colour beside the card, a picture with real content.
    const QImage signIn = grab(QStringLiteral("signin"));
    QCOMPARE(signIn.size(), size);
    QVERIFY(distinctColours(signIn) > 20);
    QVERIFY(sameColour(signIn.pixelColor(size.width() / 8, size.height() * 3 / 5), kBackground));
    QVERIFY(sameColour(signIn.pixelColor(size.width() / 2, 1), Qt::white)); // header strip

    // The error dialog with the demo service's refusal.
    auto* password = screen->property("passwordField").value<QQuickItem*>();
    QVERIFY(password);
    QPointer<QObject> errorDialog = AppHarness::signInAndWaitForDialog(
        screen, QString::fromLatin1(pizarra::demo::kDemoUser), QStringLiteral("equivocada"));
    QVERIFY(errorDialog);
    const QImage error = grab(QStringLiteral("error"));
    QCOMPARE(error.size(), size);
    QQuickItem* box = AppHarness::popupItemOf(errorDialog);
    QVERIFY(box);
    const QPointF inside = box->mapToScene(QPointF(4, box->height() / 2));
    QVERIFY(sameColour(error.pixelColor(inside.toPoint()), kErrorRed));

    // The board chooser after the demo credentials.
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, size.height() - 5)); // outside the dialog
    QTRY_VERIFY(AppHarness::dialogsOf(screen).isEmpty());
    QObject* chooser =
        AppHarness::signInAndWaitForDialog(screen, QString::fromLatin1(pizarra::demo::kDemoUser),
                                           QString::fromLatin1(pizarra::demo::kDemoPassword));
    QCOMPARE(password->property("text").toString(),
             QString::fromLatin1(pizarra::demo::kDemoPassword));
    QVERIFY(chooser);
    const QImage choosing = grab(QStringLiteral("chooser"));
    QCOMPARE(choosing.size(), size);
    QVERIFY(distinctColours(choosing) > 20);
    QQuickItem* first =
        AppHarness::find(AppHarness::popupItemOf(chooser), QStringLiteral("choice_main"));
    QVERIFY(first);
    const QPointF onButton = first->mapToScene(QPointF(3, first->height() / 2));
    QVERIFY(sameColour(choosing.pixelColor(onButton.toPoint()), kBackground));
}

void RenderScreensTest::boards_data() {
    QTest::addColumn<QString>("stored"); // the board identifier stored before the launch
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("slide"); // how far the both-boards view is slid, 0 to 1
    QTest::newRow("animalitos") << "main"
                                << "animalitos" << 0.0;
    QTest::newRow("loteria") << "loteria"
                             << "loteria" << 0.0;
    QTest::newRow("both boards mid-slide") << "doble"
                                           << "both-boards-mid-slide" << 0.5;
}

void RenderScreensTest::boards() {
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(double, slide);
    const QSize size(1280, 720);
    auto app = AppHarness::withTicksByHand();
    app->store(QStringLiteral("loggedIn2"), true);
    app->store(QStringLiteral("selectedScreen2"), stored);
    QVERIFY(app->launch(size));
    QVERIFY(app->waitForStack());
    QQuickItem* screen = app->topItem();
    if (slide > 0) {
        QQuickItem* view = AppHarness::find(screen, QStringLiteral("boardPages"));
        QVERIFY(view);
        QTRY_COMPARE(view->width(), qreal(size.width()));
        AppHarness::holdViewAt(view, slide * view->width());
        QCOMPARE(AppHarness::boardsUnder(screen).size(), 2);
    }
    QTRY_VERIFY_WITH_TIMEOUT(boardsFilled(screen) && AppHarness::picturesSettled(screen), 10'000);
    // Still where the test holds it: neither board's answer nor its pictures move the view.
    if (QQuickItem* view = AppHarness::find(screen, QStringLiteral("boardPages")))
        QCOMPARE(view->property("contentX").toReal(), slide * view->width());

    const QImage image = app->window()->grabWindow();
    keep(image, name);
    QCOMPARE(image.size(), size);
    QVERIFY(distinctColours(image) > 20);
    // The white header bar at the top.
    QVERIFY(sameColour(image.pixelColor(size.width() / 4, size.height() / 28), Qt::white));
}

QTEST_MAIN(RenderScreensTest)
#include "tst_render_screens.moc"
