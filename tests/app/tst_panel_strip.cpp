#include "support_app.h"

#include "board_state.h"
#include "periods.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using pizarra::Json;

namespace {

// A results document whose board part makes `panels` panels of that board: one lottery per panel
// on Animalitos, one element holding one pair per panel on Loteria; the lotteries' names start
// with `name` when it is given.
QByteArray documentWith(const QString& board, int panels, const std::string& name = {}) {
    Json doc;
    doc["publicidad"] = Json::array();
    if (board == QLatin1String("animalitos")) {
        doc["animalitos"] = Json::object();
        for (int i = 1; i <= panels; ++i)
            doc["animalitos"][(name.empty() ? "Lotería" : name) + " " + std::to_string(i)] = {
                "12r-CABALLO 09:00 AM"};
        return QByteArray::fromStdString(doc.dump());
    }
    Json table = Json::object();
    table["Horario"] = {"10:00 AM"};
    table["A"] = {"123"};
    table["B"] = {"456"};
    doc["loteria"] = Json::array();
    for (int i = 1; i <= panels; ++i) {
        Json pair = Json::object();
        const std::string lottery = (name.empty() ? "TRIPLE" : name) + " " + std::to_string(i);
        pair[lottery] = table;
        pair[lottery + " B"] = table;
        doc["loteria"].push_back(pair);
    }
    return QByteArray::fromStdString(doc.dump());
}

// The pixels of two pictures of one size that differ by more than tolerance in some channel.
qsizetype differingPixels(const QImage& a, const QImage& b, int tolerance) {
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                qAbs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

} // namespace

// The strip of both boards: it ends on a page that exists, on time, keeps its page across count
// changes and stands exactly on a page after a resize.
class PanelStripTest : public QObject {
    Q_OBJECT
private slots:
    void countChangeMidSlideRetargets_data();
    void countChangeMidSlideRetargets();
    void countChangeKeepsThePage_data();
    void countChangeKeepsThePage();
    void resizeKeepsTheStripOnItsPage_data();
    void resizeKeepsTheStripOnItsPage();
    void pagesSlideAsImagesOfThemselves_data();
    void pagesSlideAsImagesOfThemselves();

private:
    // Launches the board ("animalitos" or "loteria") showing `panels` panels; null on failure.
    BoardState* launch(const QString& board, int panels, QSize size = QSize(1280, 720));
    QQuickItem* strip() const {
        return AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    }
    // The page at the strip's left edge, fractional when between two pages.
    double stripPage() const {
        QQuickItem* s = strip();
        return (s->property("contentX").toDouble() - s->property("originX").toDouble()) /
               (s->width() / 5);
    }
    // No slot of the strip is empty that the panel count could fill.
    bool noAvoidableEmptySlot(int panels) const {
        return stripPage() <= std::max(0, panels - 5) + 0.01;
    }
    bool standsStill() const { return !strip()->property("sliding").toBool(); }
    // At rest with page's left edge exactly at the strip's left edge.
    bool standsOn(int page) const {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(strip(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                  Q_ARG(int, page));
        return standsStill() && item &&
               qAbs(item->x() - strip()->property("contentX").toDouble()) < 0.5;
    }

    std::unique_ptr<AppHarness> m_app;
};

BoardState* PanelStripTest::launch(const QString& board, int panels, QSize size) {
    m_app->service().script("/resultados/", answerWith(documentWith(board, panels)));
    m_app->store(QStringLiteral("loggedIn2"), true);
    m_app->store(QStringLiteral("selectedScreen2"),
                 board == QLatin1String("animalitos") ? QStringLiteral("main") : board);
    if (!m_app->launch(size) || !m_app->waitForStack() || !m_app->topItem())
        return nullptr;
    auto* state = m_app->topItem()->findChild<BoardState*>();
    if (state && !QTest::qWaitFor([&] { return state->panelCount() == panels; }))
        return nullptr;
    return state;
}

void PanelStripTest::countChangeMidSlideRetargets_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("endPage");
    // The tick asks for page 2 each time.
    for (const QString board : {"animalitos", "loteria"}) {
        QTest::newRow(qPrintable(board + ": fewer, 8 to 3")) << board << 8 << 3 << 0;
        QTest::newRow(qPrintable(board + ": fewer, 8 to 6")) << board << 8 << 6 << 1;
        QTest::newRow(qPrintable(board + ": fewer, 8 to 7")) << board << 8 << 7 << 2;
        // Page 2 does not exist yet: the slide heads for page 1 until the count grows.
        QTest::newRow(qPrintable(board + ": more, 6 to 12")) << board << 6 << 12 << 2;
        QTest::newRow(qPrintable(board + ": more, 6 to 7")) << board << 6 << 7 << 2;
    }
}

void PanelStripTest::countChangeMidSlideRetargets() {
    QFETCH(QString, board);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, endPage);
    // A slide far longer than the test: the new copy certainly comes while it runs.
    constexpr int kSlideMs = 600'000;
    pizarra::Periods periods;
    periods.refreshMs = periods.advertisingMs = periods.alternationMs = 3'600'000;
    periods.animationMs = kSlideMs;
    m_app = std::make_unique<AppHarness>(periods);
    BoardState* state = launch(board, before);
    QVERIFY(state);
    QObject* pager = strip()->findChild<QObject*>(QStringLiteral("pager"));
    QVERIFY(pager);
    QSignalSpy runs(pager, SIGNAL(runningChanged(bool)));

    // The tick slides towards page 2 and fetches the new copy, which comes while it slides.
    m_app->service().script("/resultados/", answerWith(documentWith(board, after)));
    AppHarness::fire(state, "refreshTimer");
    QCOMPARE(state->currentPage(), 2);
    QVERIFY(!standsStill());
    QTRY_COMPARE(state->panelCount(), after);
    const double endX = strip()->property("originX").toDouble() + endPage * strip()->width() / 5;
    QTRY_VERIFY(qAbs(strip()->property("slideTarget").toDouble() - endX) < 0.5);

    // Retargeted, not restarted: the one slide keeps its duration, so it ends when it would have.
    QVERIFY(!standsStill());
    QCOMPARE(runs.count(), 1);
    QCOMPARE(pager->property("duration").toInt(), kSlideMs);
    QVERIFY(QMetaObject::invokeMethod(pager, "complete"));
    QCOMPARE(runs.count(), 2);
    QTRY_VERIFY(standsOn(endPage));
    QVERIFY(noAvoidableEmptySlot(after));
}

void PanelStripTest::countChangeKeepsThePage_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("endPage");
    for (const QString board : {"animalitos", "loteria"}) {
        QTest::newRow(qPrintable(board + ": more panels")) << board << 9 << 12 << 2;
        QTest::newRow(qPrintable(board + ": one fewer, page kept")) << board << 9 << 8 << 2;
        QTest::newRow(qPrintable(board + ": fewer, clamped")) << board << 9 << 6 << 1;
    }
}

void PanelStripTest::countChangeKeepsThePage() {
    QFETCH(QString, board);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, endPage);
    m_app = AppHarness::withTicksByHand();
    BoardState* state = launch(board, before);
    QVERIFY(state);
    QList<int> reported;
    connect(state, &BoardState::currentPageChanged, this,
            [&] { reported << state->currentPage(); });

    // The tick slides to page 2; the new copy comes once the strip stands there.
    pizarra::demo::ScriptedAnswer held = answerWith(documentWith(board, after));
    held.held = true;
    m_app->service().script("/resultados/", held);
    AppHarness::fire(state, "refreshTimer");
    QTRY_VERIFY(standsOn(2));
    m_app->service().releaseHeld();
    QTRY_COMPARE(state->panelCount(), after);
    QTRY_VERIFY(standsOn(endPage));
    QCOMPARE(state->currentPage(), endPage);
    QVERIFY2(!reported.contains(0), "the strip went back to page 0");
}

void PanelStripTest::resizeKeepsTheStripOnItsPage_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    for (const QString board : {"animalitos", "loteria"}) {
        QTest::newRow(qPrintable(board + ": 1920 to 1280"))
            << board << QSize(1920, 1080) << QSize(1280, 720);
        QTest::newRow(qPrintable(board + ": 1280 to 1024"))
            << board << QSize(1280, 720) << QSize(1024, 768);
        QTest::newRow(qPrintable(board + ": 1024 to 1920"))
            << board << QSize(1024, 768) << QSize(1920, 1080);
    }
}

void PanelStripTest::resizeKeepsTheStripOnItsPage() {
    QFETCH(QString, board);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    m_app = AppHarness::withTicksByHand();
    BoardState* state = launch(board, 9, from);
    QVERIFY(state);
    AppHarness::fire(state, "refreshTimer");
    QTRY_VERIFY(standsOn(2));

    m_app->window()->resize(to);
    QTRY_COMPARE(strip()->width(), double(to.width()));
    QTRY_VERIFY(standsOn(2));
    QCOMPARE(state->currentPage(), 2);
}

void PanelStripTest::pagesSlideAsImagesOfThemselves_data() {
    QTest::addColumn<QString>("board");
    for (const QString board : {"animalitos", "loteria"})
        QTest::newRow(qPrintable(board)) << board;
}

// While the strip slides, each page in view is one image moved as a whole, and the pieces it
// shows are out from under the moving strip (a software renderer would otherwise go over each of
// them on every frame). The image shows what the pieces show, new results that come meanwhile
// included; once the strip stops the pieces are back in their pages.
void PanelStripTest::pagesSlideAsImagesOfThemselves() {
    QFETCH(QString, board);
    pizarra::Periods periods;
    periods.refreshMs = periods.advertisingMs = periods.alternationMs = 3'600'000;
    periods.animationMs = 600'000;
    m_app = std::make_unique<AppHarness>(periods);
    BoardState* state = launch(board, 9);
    QVERIFY(state);
    QObject* pager = strip()->findChild<QObject*>(QStringLiteral("pager"));
    QVERIFY(pager);
    auto* moving = strip()->property("contentItem").value<QQuickItem*>();
    auto* still = strip()->property("stillPlace").value<QQuickItem*>();
    QVERIFY(moving && still);
    QList<QQuickItem*> pages;
    QList<QQuickItem*> bodies;
    for (int i = 0; i < 5; ++i) {
        pages << AppHarness::delegateAt(strip(), i);
        QVERIFY(pages.last());
        bodies << pages.last()->findChild<QQuickItem*>(QStringLiteral("pageBody"));
        QVERIFY(bodies.last());
    }
    const auto grabSettled = [&] {
        if (!QTest::qWaitFor([&] { return AppHarness::picturesSettled(m_app->topItem()); }) ||
            !m_app->settleFrame())
            return QImage();
        return m_app->window()->grabWindow();
    };
    // A tick starts a slide, held at its start so that the strip does not move; one more page
    // becomes an image on each frame (a moving strip asks for the frames). True once every page
    // in view is an image, its pieces off the moving strip.
    const double startX = strip()->property("contentX").toDouble();
    const auto slideHeld = [&] {
        AppHarness::fire(state, "refreshTimer");
        if (!pager->setProperty("paused", true) || standsStill())
            return false;
        for (int i = 0; i < pages.size(); ++i) {
            if (!QTest::qWaitFor(
                    [&] { return m_app->settleFrame() && bodies[i]->parentItem() == still; }) ||
                moving->isAncestorOf(bodies[i]) ||
                !pages[i]->findChild<QQuickItem*>(QStringLiteral("pageImage"))->isVisible())
                return false;
        }
        return strip()->property("contentX").toDouble() == startX;
    };
    const auto stop = [&] {
        QMetaObject::invokeMethod(pager, "stop");
        for (int i = 0; i < pages.size(); ++i)
            if (!QTest::qWaitFor([&] { return bodies[i]->parentItem() == pages[i]; }))
                return false;
        return strip()->property("contentX").toDouble() == startX;
    };

    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(bodies[i]->parentItem(), pages[i]); // at rest the pieces are drawn where they are
    const QImage atRest = grabSettled();
    QVERIFY(!atRest.isNull());

    // The first slide asks for results that come only when the test lets them.
    pizarra::demo::ScriptedAnswer renamed = answerWith(documentWith(board, 9, "Sorteo"));
    renamed.held = true;
    m_app->service().script("/resultados/", renamed);
    QVERIFY(slideHeld());
    const QImage asImages = grabSettled();
    // Drawn into an image of its own, a glyph's smoothing can come out a step apart; a page drawn
    // blank, shifted or upside down differs on far more than a hundredth of the window.
    QCOMPARE(asImages.size(), atRest.size());
    QVERIFY(differingPixels(asImages, atRest, 24) < atRest.width() * atRest.height() / 100);

    // They come while the pages are images: the images show them, exactly as images made
    // afresh of the new pages do.
    m_app->service().releaseHeld();
    QTRY_COMPARE(AppHarness::find(bodies[0], QStringLiteral("lotteryName"))
                     ->property("text")
                     .toString()
                     .left(6),
                 QStringLiteral("Sorteo"));
    const QImage followed = grabSettled();
    QVERIFY(followed != asImages);
    QVERIFY(stop());
    const QImage renamedAtRest = grabSettled();
    QVERIFY(differingPixels(renamedAtRest, followed, 24) < atRest.width() * atRest.height() / 100);
    QVERIFY(slideHeld());
    QCOMPARE(grabSettled(), followed);
    QVERIFY(stop());
}

QTEST_MAIN(PanelStripTest)
#include "tst_panel_strip.moc"
