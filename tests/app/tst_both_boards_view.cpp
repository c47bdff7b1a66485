#include "support_app.h"

#include "animalitos_state.h"
#include "json.h"
#include "loteria_state.h"
#include "lottery_results_page_state.h"
#include "periods.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using pizarra::demo::ScriptedAnswer;

// Qt's object hooks (the ones inspection tools use) let the test see every object the process
// makes, and so count the network managers among them.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

constexpr int kAddObjectHook = 3;    // QHooks::AddQObject
constexpr int kRemoveObjectHook = 4; // QHooks::RemoveQObject

QSet<QObject*>& liveObjects() {
    static QSet<QObject*> objects;
    return objects;
}

// Objects are made on the image threads too.
QMutex& censusMutex() {
    static QMutex mutex;
    return mutex;
}

// Every object made while it exists, minus those destroyed meanwhile.
class ObjectCensus {
public:
    ObjectCensus() {
        liveObjects().clear();
        qtHookData[kAddObjectHook] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveObjectHook] = reinterpret_cast<quintptr>(&removed);
    }
    ~ObjectCensus() {
        qtHookData[kAddObjectHook] = 0;
        qtHookData[kRemoveObjectHook] = 0;
        QMutexLocker lock(&censusMutex());
        liveObjects().clear();
    }
    template <typename T> int count() const {
        QMutexLocker lock(&censusMutex());
        int n = 0;
        for (QObject* object : std::as_const(liveObjects()))
            n += qobject_cast<T*>(object) != nullptr;
        return n;
    }

private:
    static void added(QObject* object) {
        QMutexLocker lock(&censusMutex());
        liveObjects().insert(object);
    }
    static void removed(QObject* object) {
        QMutexLocker lock(&censusMutex());
        liveObjects().remove(object);
    }
};

// Every position a page view takes, in order.
class PositionLog : public QObject {
    Q_OBJECT
public:
    // Not the view's child: a log on the test's stack is never deleted by its parent.
    explicit PositionLog(QQuickItem* view) : m_view(view) {
        connect(view, SIGNAL(contentXChanged()), this, SLOT(record()));
    }
    // True when no position stepped back against the way from 'from' to 'to'.
    bool oneWay(qreal from, qreal to) const {
        qreal last = from;
        for (qreal x : m_positions) {
            if ((to > from && x < last) || (to < from && x > last))
                return false;
            last = x;
        }
        return true;
    }
    void clear() { m_positions.clear(); }
    QList<qreal> positions() const { return m_positions; }

private slots:
    void record() { m_positions << m_view->property("contentX").toReal(); }

private:
    QQuickItem* m_view;
    QList<qreal> m_positions;
};

} // namespace

class BothBoardsViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void alternationTarget_data();
    void alternationTarget();
    void ticksAlternateAndBoardsStartAfresh();
    void incomingBoardIsMadeBeforeItsSlide();
    void incomingBoardWaitsForItsFirstAnswer_data();
    void incomingBoardWaitsForItsFirstAnswer();
    void heldDragGoesBackToLoteria();
    void logOutCoversTheView();
    void logOutOutlivesItsBoard();
    void renderMidSlide();
    void boardsAndAdvertsShareOneNetworkManager();
    void advertsFetchedOncePerUrl();
    void advertsKeptWhileTheIncomingBoardHasNoList();

private:
    bool launchView(QSize size = QSize(1280, 720));
    QQuickItem* pages() const;
    LotteryResultsPageState* alternation() const;
    QQuickItem* boardPage(const char* name) const;
    std::unique_ptr<AppHarness> m_app;
};

void BothBoardsViewTest::init() {
    m_app = AppHarness::withTicksByHand();
}

bool BothBoardsViewTest::launchView(QSize size) {
    m_app->store(QStringLiteral("loggedIn2"), true);
    m_app->store(QStringLiteral("selectedScreen2"), QStringLiteral("doble"));
    return m_app->launch(size) && m_app->waitForStack() &&
           m_app->topScreen() == QStringLiteral("LotteryResultsPage");
}

QQuickItem* BothBoardsViewTest::pages() const {
    return AppHarness::find(m_app->topItem(), QStringLiteral("boardPages"));
}

LotteryResultsPageState* BothBoardsViewTest::alternation() const {
    return m_app->topItem()->findChild<LotteryResultsPageState*>();
}

// The live board of a page, or null when that page holds none.
QQuickItem* BothBoardsViewTest::boardPage(const char* name) const {
    QQuickItem* loader = AppHarness::find(pages(), QString::fromLatin1(name));
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

void BothBoardsViewTest::alternationTarget_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("target");
    QTest::newRow("page 0") << 0.0 << 1;
    QTest::newRow("page 1") << 1.0 << 0;
    QTest::newRow("held at 0.4") << 0.4 << 0;
    QTest::newRow("barely off 0") << 1e-9 << 0;
}

void BothBoardsViewTest::alternationTarget() {
    QFETCH(double, position);
    QFETCH(int, target);
    QCOMPARE(LotteryResultsPageState::alternationTarget(position), target);
}

void BothBoardsViewTest::ticksAlternateAndBoardsStartAfresh() {
    QVERIFY(launchView());
    QQuickItem* view = pages();
    QVERIFY(view);
    QVERIFY(boardPage("loteriaPage"));
    QVERIFY(!boardPage("animalitosPage"));
    QPointer<LoteriaState> loteria = boardPage("loteriaPage")->findChild<LoteriaState*>();
    QTRY_VERIFY(loteria->panelCount() > 0);

    // A slide only ever goes one way, while the arriving board is made, answers and loads its
    // pictures as well: a step back would be a jump on the screen.
    PositionLog log(view);

    // The Animalitos board that slides in is new: nothing shown, and a fetch of its own at once.
    const qsizetype fetched = m_app->requestsTo("GET", "/resultados/").size();
    AppHarness::fire(alternation(), "alternationTimer");
    QVERIFY(boardPage("animalitosPage"));
    QPointer<AnimalitosState> animalitos =
        boardPage("animalitosPage")->findChild<AnimalitosState*>();
    QVERIFY(animalitos);
    QCOMPARE(animalitos->panelCount(), 0);
    QCOMPARE(animalitos->bannerUrl(), QString());
    QTRY_COMPARE(m_app->requestsTo("GET", "/resultados/").size(), fetched + 1);
    QTRY_COMPARE(view->property("contentX").toDouble(), view->width());
    QTRY_VERIFY(!loteria); // slid fully out: disposed
    QTRY_VERIFY(animalitos->panelCount() > 0);
    QTRY_VERIFY(AppHarness::picturesSettled(view));
    QVERIFY2(log.oneWay(0, view->width()), qPrintable(QDebug::toString(log.positions())));
    QCOMPARE(view->property("contentX").toDouble(), view->width());

    // Back to page 0: a new Loteria board, from nothing again.
    log.clear();
    AppHarness::fire(alternation(), "alternationTimer");
    QVERIFY(boardPage("loteriaPage"));
    loteria = boardPage("loteriaPage")->findChild<LoteriaState*>();
    QVERIFY(loteria);
    QCOMPARE(loteria->panelCount(), 0);
    QCOMPARE(loteria->bannerUrl(), QString());
    QTRY_COMPARE(view->property("contentX").toDouble(), 0.0);
    QTRY_VERIFY(!animalitos);
    QTRY_VERIFY(loteria->panelCount() > 0);
    QTRY_VERIFY(AppHarness::picturesSettled(view));
    QVERIFY2(log.oneWay(view->width(), 0), qPrintable(QDebug::toString(log.positions())));
    QCOMPARE(view->property("contentX").toDouble(), 0.0);
}

void BothBoardsViewTest::incomingBoardWaitsForItsFirstAnswer_data() {
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("slidesInEmpty");
    QTest::newRow("the answer comes within the wait") << 600'000 << false;
    QTest::newRow("a slow service: the wait runs out") << 50 << true;
}

// The board that slides in is drawn with its first answer, so that building its panels cannot
// hold a frame of the slide; a service that does not answer in time cannot hold the alternation.
void BothBoardsViewTest::incomingBoardWaitsForItsFirstAnswer() {
    QFETCH(int, waitMs);
    QFETCH(bool, slidesInEmpty);
    pizarra::Periods periods;
    periods.refreshMs = periods.advertisingMs = periods.alternationMs = 3'600'000;
    periods.animationMs = 100;
    periods.arrivalWaitMs = waitMs;
    m_app = std::make_unique<AppHarness>(periods);
    QVERIFY(launchView());
    QQuickItem* view = pages();
    QTRY_VERIFY(boardPage("loteriaPage")->findChild<LoteriaState*>()->panelCount() > 0);
    QObject* slide = m_app->topItem()->findChild<QObject*>(QStringLiteral("boardSlide"));
    QVERIFY(slide);

    // The service answers only when the test lets it.
    ScriptedAnswer held;
    held.body = m_app->service().resultsDocument();
    held.held = true;
    m_app->service().script("/resultados/", held);
    const qsizetype fetched = m_app->requestsTo("GET", "/resultados/").size();
    AppHarness::fire(alternation(), "alternationTimer");
    auto* animalitos = boardPage("animalitosPage")->findChild<AnimalitosState*>();
    QVERIFY(animalitos);
    QTRY_COMPARE(m_app->requestsTo("GET", "/resultados/").size(), fetched + 1);

    if (slidesInEmpty) {
        QTRY_COMPARE_WITH_TIMEOUT(view->property("contentX").toDouble(), view->width(), 30'000);
        QCOMPARE(animalitos->panelCount(), 0);
        m_app->service().releaseHeld();
        QTRY_VERIFY(animalitos->panelCount() > 0);
        return;
    }
    // Frames come and go; the view waits for the answer.
    QVERIFY(m_app->settleFrame());
    QVERIFY(m_app->settleFrame());
    QVERIFY(!slide->property("running").toBool());
    QCOMPARE(view->property("contentX").toDouble(), 0.0);
    m_app->service().releaseHeld();
    QTRY_VERIFY(animalitos->panelCount() > 0);
    QTRY_COMPARE(view->property("contentX").toDouble(), view->width());
}

// The board that slides in is made on the tick, while nothing moves yet: made in the slide's first
// frame, it held that frame and the boards jumped.
void BothBoardsViewTest::incomingBoardIsMadeBeforeItsSlide() {
    QVERIFY(launchView());
    QQuickItem* view = pages();
    QVERIFY(view);
    QVERIFY(!boardPage("animalitosPage"));
    AppHarness::fire(alternation(), "alternationTimer");
    QVERIFY(boardPage("animalitosPage"));
    QCOMPARE(view->property("contentX").toDouble(), 0.0);
    QTRY_COMPARE(view->property("contentX").toDouble(), view->width());
    QTRY_VERIFY(!boardPage("loteriaPage"));
    QVERIFY(boardPage("animalitosPage"));
}

void BothBoardsViewTest::heldDragGoesBackToLoteria() {
    QVERIFY(launchView());
    QQuickItem* view = pages();
    // A drag holding the view at 0.4 of the way: both boards exist.
    AppHarness::holdViewAt(view, 0.4 * view->width());
    QTRY_VERIFY(boardPage("animalitosPage"));
    QVERIFY(boardPage("loteriaPage"));
    QCOMPARE(alternation()->position(), 0.4);
    AppHarness::fire(alternation(), "alternationTimer");
    QTRY_COMPARE(view->property("contentX").toDouble(), 0.0);
    QTRY_VERIFY(!boardPage("animalitosPage"));
}

void BothBoardsViewTest::logOutCoversTheView() {
    QVERIFY(launchView());
    QQuickItem* board = boardPage("loteriaPage");
    QVERIFY(board);
    AppHarness::click(AppHarness::find(board, QStringLiteral("logOutButton")));
    QTRY_COMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(m_app->depth(), 2);
    // The view beneath keeps alternating.
    QObject* stack = m_app->stack();
    QQuickItem* view = nullptr;
    QMetaObject::invokeMethod(stack, "get", Q_RETURN_ARG(QQuickItem*, view), Q_ARG(int, 0));
    QVERIFY(view);
    auto* state = view->findChild<LotteryResultsPageState*>();
    QVERIFY(state);
    AppHarness::fire(state, "alternationTimer");
    QQuickItem* viewPages = AppHarness::find(view, QStringLiteral("boardPages"));
    QTRY_COMPARE(viewPages->property("contentX").toDouble(), viewPages->width());
}

// The answer to a log-out comes after its board has slid out and been disposed: the log-out still
// resets the settings and pushes the sign-in screen.
void BothBoardsViewTest::logOutOutlivesItsBoard() {
    QVERIFY(launchView());
    QQuickItem* view = pages();
    QPointer<QQuickItem> board = boardPage("loteriaPage");
    QVERIFY(board);
    // The service answers the log-out only once the board is gone.
    ScriptedAnswer late;
    late.body = "{}";
    late.held = true;
    m_app->service().script("/api/signout/*", late);

    AppHarness::click(AppHarness::find(board, QStringLiteral("logOutButton")));
    AppHarness::fire(alternation(), "alternationTimer");
    QTRY_COMPARE(view->property("contentX").toDouble(), view->width());
    QTRY_VERIFY(!board);
    QCOMPARE(m_app->topScreen(), QStringLiteral("LotteryResultsPage"));
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    m_app->service().releaseHeld();

    QTRY_COMPARE_WITH_TIMEOUT(m_app->topScreen(), QStringLiteral("InicioSesion"), 10'000);
    QCOMPARE(m_app->depth(), 2);
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("false"));
    QCOMPARE(m_app->stored(QStringLiteral("selectedScreen2")).toString(), QStringLiteral("inicio"));
    QCOMPARE(m_app->requestsTo("POST", "/api/signout/").size(), 1);
}

// Writes the view at rest and mid-slide when PIZARRA_RENDER_DIR is set; always checks that both
// boards are drawn side by side mid-slide.
void BothBoardsViewTest::renderMidSlide() {
    QVERIFY(launchView(QSize(1920, 1080)));
    QQuickItem* view = pages();
    QTRY_VERIFY(boardPage("loteriaPage")->findChild<LoteriaState*>()->panelCount() > 0);
    const QString dir = qEnvironmentVariable("PIZARRA_RENDER_DIR");
    if (!dir.isEmpty()) {
        // A drawn frame of the settled view, for the saved rendering only.
        QSignalSpy drawn(m_app->window(), &QQuickWindow::frameSwapped);
        m_app->window()->update();
        QTRY_VERIFY(drawn.count() > 0);
        m_app->window()->grabWindow().save(QDir(dir).filePath("both-boards-1920x1080.png"));
    }

    AppHarness::holdViewAt(view, 0.5 * view->width());
    QTRY_VERIFY(boardPage("animalitosPage"));
    QTRY_VERIFY(boardPage("animalitosPage")->findChild<AnimalitosState*>()->panelCount() > 0);
    // Two header bars meet in the middle: white on both sides of x = 960 at the header's height,
    // once the board that slid in has been laid out and drawn.
    const int y = 1080 / 28;
    QImage image;
    QTRY_VERIFY((image = m_app->window()->grabWindow(),
                 image.size() == QSize(1920, 1080) &&
                     QColor(image.pixel(900, y)) == QColor(Qt::white) &&
                     QColor(image.pixel(1020, y)) == QColor(Qt::white)));
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath("both-boards-mid-slide-1920x1080.png"));
}

// Two boards alive at once and their advertising images: every request goes through the
// application's one network manager.
void BothBoardsViewTest::boardsAndAdvertsShareOneNetworkManager() {
    ObjectCensus census;
    QVERIFY(launchView(QSize(1280, 720)));
    const auto ready = [this](const char* page) {
        QQuickItem* board = boardPage(page);
        BoardState* state = board ? board->findChild<BoardState*>() : nullptr;
        return state && state->panelCount() > 0;
    };
    QTRY_VERIFY(ready("loteriaPage"));
    // Mid-slide: both boards alive.
    QQuickItem* view = pages();
    AppHarness::holdViewAt(view, 0.5 * view->width());
    QTRY_VERIFY(ready("animalitosPage"));
    QVERIFY(ready("loteriaPage"));
    // Once the documents are in, the next advertising tick of each board loads a banner.
    for (const char* page : {"animalitosPage", "loteriaPage"}) {
        QObject* board = boardPage(page);
        BoardState* state = board->findChild<BoardState*>();
        AppHarness::fire(state, "advertisingTimer");
        QQuickItem* advert = AppHarness::find(board, QStringLiteral("advert"));
        QVERIFY(advert);
        QTRY_COMPARE(advert->property("status").toInt(), 1); // Image.Ready
    }
    QCOMPARE(census.count<QNetworkAccessManager>(), 1);
}

// The adverts of a list that mixes working pictures with failing ones (missing, an HTML page, junk,
// a picture too large to decode), shown in turn by the Loteria board, then by the Animalitos board
// that slides in, then by a new Loteria board: each working picture is fetched once, kept across
// the alternation; each failing one is fetched once too, its later turns left blank without a
// request while it waits its back-off (ten minutes, longer than this test).
void BothBoardsViewTest::advertsFetchedOncePerUrl() {
    ScriptedAnswer missing;
    missing.status = 404;
    missing.contentType = "text/html";
    missing.body = "<html><body>Not found</body></html>";
    m_app->service().script("/publicidad/missing.png", missing);
    ScriptedAnswer page;
    page.contentType = "text/html; charset=utf-8";
    page.body = "<!doctype html><html><body>Oferta</body></html>";
    m_app->service().script("/publicidad/page.png", page);
    ScriptedAnswer junk;
    junk.contentType = "image/png";
    junk.body = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4000, 'z');
    m_app->service().script("/publicidad/junk.png", junk);
    ScriptedAnswer huge;
    huge.contentType = "image/png";
    {
        QImage image(6000, 6000, QImage::Format_Mono); // 36 megapixels: over the decoding cap
        image.fill(0);
        QBuffer buffer(&huge.body);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
    }
    m_app->service().script("/publicidad/huge.png", huge);
    const QList<QByteArray> working{"/publicidad/1.png", "/publicidad/2.png", "/publicidad/3.png"};
    const QList<QByteArray> failing{"/publicidad/missing.png", "/publicidad/page.png",
                                    "/publicidad/junk.png", "/publicidad/huge.png"};
    const QList<QByteArray> paths{working[0], failing[0], working[1], failing[1],
                                  failing[2], working[2], failing[3]};
    const QString base = m_app->service().baseUrl().toString();
    pizarra::Json doc = pizarra::Json::parse(m_app->service().resultsDocument().toStdString());
    doc["publicidad"] = pizarra::Json::array();
    for (const QByteArray& path : paths)
        doc["publicidad"].push_back((base + QString::fromLatin1(path)).toStdString());
    m_app->service().script("/resultados/", answerWith(QByteArray::fromStdString(doc.dump())));
    QVERIFY(launchView());

    for (const char* name : {"loteriaPage", "animalitosPage", "loteriaPage"}) {
        const char* other = qstrcmp(name, "loteriaPage") == 0 ? "animalitosPage" : "loteriaPage";
        if (boardPage(other)) {
            AppHarness::fire(alternation(), "alternationTimer");
            QTRY_VERIFY(!boardPage(other));
        }
        QTRY_VERIFY(boardPage(name));
        QQuickItem* board = boardPage(name);
        auto* state = board->findChild<BoardState*>();
        QQuickItem* advert = AppHarness::find(board, QStringLiteral("advert"));
        QVERIFY(state && advert);
        // Once round the list and back to its first picture.
        for (qsizetype turn = 0; turn <= paths.size(); ++turn) {
            const QByteArray path = paths[turn % paths.size()];
            QTRY_COMPARE(state->bannerUrl(), base + QString::fromLatin1(path));
            const int shown = working.contains(path) ? 1 : 3; // Image.Ready, or Image.Error
            QTRY_COMPARE(advert->property("status").toInt(), shown);
            QVERIFY(advert->isVisible());
            AppHarness::fire(state, "advertisingTimer");
        }
    }
    for (const QByteArray& path : paths)
        QVERIFY2(m_app->requestsTo("GET", path).size() == 1,
                 qPrintable(QStringLiteral("%1 fetched %2 times")
                                .arg(QString::fromLatin1(path))
                                .arg(m_app->requestsTo("GET", path).size())));
}

// The board that slides in has no advertising list yet (its first fetch failed) when the one that
// slides out goes: the pictures stay kept all the same, and once its list comes they are shown
// without a request.
void BothBoardsViewTest::advertsKeptWhileTheIncomingBoardHasNoList() {
    const QString base = m_app->service().baseUrl().toString();
    const QList<QByteArray> paths{"/publicidad/1.png", "/publicidad/2.png"};
    pizarra::Json doc = pizarra::Json::parse(m_app->service().resultsDocument().toStdString());
    doc["publicidad"] = pizarra::Json::array();
    for (const QByteArray& path : paths)
        doc["publicidad"].push_back((base + QString::fromLatin1(path)).toStdString());
    const ScriptedAnswer answer = answerWith(QByteArray::fromStdString(doc.dump()));
    m_app->service().script("/resultados/", answer);
    QVERIFY(launchView());
    QTRY_VERIFY(boardPage("loteriaPage"));
    const auto showAll = [&](const char* name) {
        auto* state = boardPage(name)->findChild<BoardState*>();
        QQuickItem* advert = AppHarness::find(boardPage(name), QStringLiteral("advert"));
        QVERIFY(state && advert);
        for (const QByteArray& path : paths) {
            QTRY_COMPARE(state->bannerUrl(), base + QString::fromLatin1(path));
            QTRY_COMPARE(advert->property("status").toInt(), 1); // Image.Ready
            AppHarness::fire(state, "advertisingTimer");
        }
    };
    showAll("loteriaPage");

    ScriptedAnswer down;
    down.status = 503;
    m_app->service().script("/resultados/", down);
    AppHarness::fire(alternation(), "alternationTimer");
    QTRY_VERIFY(!boardPage("loteriaPage"));
    QTRY_VERIFY(boardPage("animalitosPage"));
    auto* state = boardPage("animalitosPage")->findChild<BoardState*>();
    QTRY_VERIFY(state->firstFetchEnded());
    QCOMPARE(state->bannerUrl(), QString()); // no list yet: the logo
    m_app->service().script("/resultados/", answer);
    AppHarness::fire(state, "refreshTimer");
    showAll("animalitosPage");
    for (const QByteArray& path : paths)
        QCOMPARE(m_app->requestsTo("GET", path).size(), 1);
}

QTEST_MAIN(BothBoardsViewTest)
#include "tst_both_boards_view.moc"
