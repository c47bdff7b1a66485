#include "support_app.h"

#include "board_state.h"
#include "periods.h"

#include <QSignalSpy>
#include <QTest>

using pizarra::Json;

namespace {

// A results document whose board part makes `panels` panels of that board: one lottery per panel
// on Animalitos, one element holding one pair per panel on Loteria.
QByteArray documentWith(const QString& board, int panels) {
    Json doc;
    doc["publicidad"] = Json::array();
    if (board == QLatin1String("animalitos")) {
        doc["animalitos"] = Json::object();
        for (int i = 1; i <= panels; ++i)
            doc["animalitos"]["Lotería " + std::to_string(i)] = {"12r-CABALLO 09:00 AM"};
        return QByteArray::fromStdString(doc.dump());
    }
    Json table = Json::object();
    table["Horario"] = {"10:00 AM"};
    table["A"] = {"123"};
    table["B"] = {"456"};
    doc["loteria"] = Json::array();
    for (int i = 1; i <= panels; ++i) {
        Json pair = Json::object();
        pair["TRIPLE " + std::to_string(i)] = table;
        pair["TRIPLE " + std::to_string(i) + " B"] = table;
        doc["loteria"].push_back(pair);
    }
    return QByteArray::fromStdString(doc.dump());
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

QTEST_MAIN(PanelStripTest)
#include "tst_panel_strip.moc"
