#include "support_app.h"

#include "board_state.h"
#include "lottery_results_page_state.h"

#include <QMutex>
#include <QPointer>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QTest>

// A run through every screen, as a display lives it: the sign-in screen, its error dialog, the
// board chooser, each board with its strip going round to its start, the both-boards view going
// from one board to the other and back. Not one line may come from the QML engine meanwhile (a
// warning, a script error, a binding loop): each is a fault of a view.
class QmlLogTest : public QObject {
    Q_OBJECT
private slots:
    void everyScreenRunsWithoutAQmlMessage();
};

namespace {

QMutex linesMutex;
QStringList& engineLines() {
    static QStringList lines;
    return lines;
}
QtMessageHandler previousHandler = nullptr;

// A message of the QML engine: its categories, or a message about a QML file.
bool fromTheQmlEngine(const QMessageLogContext& context, const QString& message) {
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category == "qml" || category == "js" || category.startsWith("qt.qml") ||
           category.startsWith("qt.quick") ||
           (context.file && QByteArray(context.file).endsWith(".qml")) ||
           message.contains(QLatin1String(".qml:"));
}

void keepEngineLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (fromTheQmlEngine(context, message)) {
        QMutexLocker lock(&linesMutex);
        engineLines().append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The board state of a board's item.
BoardState* stateOf(QQuickItem* board) {
    return board ? board->findChild<BoardState*>() : nullptr;
}

// Sends the board's strip round: refresh ticks, each slide let run to its end, until the strip
// has moved and come back to its first page. The advertising tick turns the banner between.
void goRound(QQuickItem* board) {
    BoardState* state = stateOf(board);
    QVERIFY(state);
    QTRY_VERIFY_WITH_TIMEOUT(state->panelCount() > state->panelsAbreast(), 10'000);
    QQuickItem* strip = AppHarness::find(board, QStringLiteral("panelStrip"));
    QVERIFY(strip);
    bool moved = false;
    for (int tick = 0; tick < 40; ++tick) {
        AppHarness::fire(state, "advertisingTimer");
        AppHarness::fire(state, "refreshTimer");
        QTRY_VERIFY(!strip->property("sliding").toBool());
        const qreal x = strip->property("contentX").toReal() - strip->property("originX").toReal();
        moved = moved || x > 0;
        if (moved && state->currentPage() == 0 && x == 0)
            return;
    }
    QFAIL("the strip never came back to its start");
}

// Launches app at size, every warning of its engine kept (script errors, binding loops, failed
// loads: whatever the engine reports, whether or not it also reaches the message handler).
bool launchWatched(AppHarness& app, QSize size) {
    if (!app.launch(size))
        return false;
    QObject::connect(app.engine(), &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        QMutexLocker lock(&linesMutex);
        for (const QQmlError& error : errors)
            engineLines().append(error.toString());
    });
    return true;
}

// The engine's lines since the test began, one per line; empty when there were none.
QString engineLinesSoFar() {
    QMutexLocker lock(&linesMutex);
    return engineLines().join(u'\n');
}

} // namespace

void QmlLogTest::everyScreenRunsWithoutAQmlMessage() {
    {
        QMutexLocker lock(&linesMutex);
        engineLines().clear();
    }
    // Installed here, over the test framework's own handler, and put back at the end.
    previousHandler = qInstallMessageHandler(keepEngineLines);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    const auto noEngineLines = [] { return engineLinesSoFar(); };

    // A new display: sign-in, a refused sign-in, the chooser, the Animalitos board.
    auto app = AppHarness::withTicksByHand();
    QVERIFY(launchWatched(*app, QSize(1280, 720)));
    QVERIFY(app->waitForStack());
    QCOMPARE(app->topScreen(), QStringLiteral("InicioSesion"));
    QQuickItem* screen = app->topItem();
    QPointer<QObject> errorDialog = AppHarness::signInAndWaitForDialog(
        screen, QString::fromLatin1(pizarra::demo::kDemoUser), QStringLiteral("equivocada"));
    QVERIFY(errorDialog);
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, app->window()->height() - 5)); // outside the dialog
    QTRY_VERIFY(AppHarness::dialogsOf(screen).isEmpty());
    QObject* chooser =
        AppHarness::signInAndWaitForDialog(screen, QString::fromLatin1(pizarra::demo::kDemoUser),
                                           QString::fromLatin1(pizarra::demo::kDemoPassword));
    QVERIFY(chooser);
    QQuickItem* choice =
        AppHarness::find(AppHarness::popupItemOf(chooser), QStringLiteral("choice_main"));
    QVERIFY(choice);
    AppHarness::click(choice);
    QTRY_COMPARE(app->topScreen(), QStringLiteral("Animalitos"));
    goRound(app->topItem());
    QVERIFY2(noEngineLines().isEmpty(), qPrintable(noEngineLines()));

    // The Loteria board, stored: it opens directly.
    app->store(QStringLiteral("selectedScreen2"), QStringLiteral("loteria"));
    QVERIFY(launchWatched(*app, QSize(1024, 768)));
    QVERIFY(app->waitForStack());
    QCOMPARE(app->topScreen(), QStringLiteral("Loteria"));
    goRound(app->topItem());
    QVERIFY2(noEngineLines().isEmpty(), qPrintable(noEngineLines()));

    // The both-boards view: Loteria, then Animalitos, then Loteria anew, each going round.
    app->store(QStringLiteral("selectedScreen2"), QStringLiteral("doble"));
    QVERIFY(launchWatched(*app, QSize(1920, 1080)));
    QVERIFY(app->waitForStack());
    QCOMPARE(app->topScreen(), QStringLiteral("LotteryResultsPage"));
    auto* alternation = app->topItem()->findChild<LotteryResultsPageState*>();
    QQuickItem* pages = AppHarness::find(app->topItem(), QStringLiteral("boardPages"));
    QVERIFY(alternation && pages);
    const auto boardOn = [pages](const char* name) {
        QQuickItem* loader = AppHarness::find(pages, QString::fromLatin1(name));
        return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
    };
    for (const char* page : {"loteriaPage", "animalitosPage", "loteriaPage"}) {
        const char* other = qstrcmp(page, "loteriaPage") == 0 ? "animalitosPage" : "loteriaPage";
        if (boardOn(other)) {
            AppHarness::fire(alternation, "alternationTimer");
            QTRY_VERIFY_WITH_TIMEOUT(!boardOn(other), 10'000);
        }
        QTRY_VERIFY(boardOn(page));
        goRound(boardOn(page));
    }
    app->closeWindow();
    QVERIFY2(noEngineLines().isEmpty(), qPrintable(noEngineLines()));
}

QTEST_MAIN(QmlLogTest)
#include "tst_qml_log.moc"
