/*
 * Starts the whole application against a scripted service, opens it on the loteria board and
 * checks the pages that board makes of full, odd and broken results documents, along with signing
 * out. A test that needs its own document builds it with the helpers below and scripts it before
 * the launch, so that the board's first load already gets it. The launch stores a signed-in state
 * and the chosen screen first, which takes the application straight to the board. From there the
 * tests fire the board's timers by name and read the result from its state object or from the
 * items on screen.
 */
#include "support_app.h"

#include "loteria_pages.h"
#include "loteria_state.h"
#include "periods.h"

#include <QTest>

using pizarra::Json;
using pizarra::demo::ScriptedAnswer;

namespace {

// The second column mixes a string with a number, so pages built from this table also meet a value
// that is not text. All three columns have two entries, one for each hour.
Json table(const std::string& first, const std::string& second) {
    Json t = Json::object();
    t["Horario"] = {"10:00 AM", "01:00 PM"};
    t[first] = {"123", "456"};
    t[second] = {"ARIES", 789};
    return t;
}

QByteArray document(const Json& loteria) {
    Json doc;
    doc["publicidad"] = Json::array();
    doc["loteria"] = loteria;
    return QByteArray::fromStdString(doc.dump());
}

// Sets only the body; the status and the rest keep the defaults of ScriptedAnswer.
ScriptedAnswer answer(const QByteArray& body) {
    ScriptedAnswer a;
    a.body = body;
    return a;
}

} // namespace

class LoteriaBoardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void pairPagesFollowTheDocument();
    void refreshTickIsBoundByElements();
    void singleColumnUpperPanelIsTall();
    void badShapesKeepTheBoardRunning();
    void logOutWithAnErrorStatusStillSignsOut();
    void longValuesFitTheirCells_data();
    void longValuesFitTheirCells();

private:
    LoteriaState* launchBoard();
    std::unique_ptr<AppHarness> m_app;
};

// QtTest calls this before each test function and each data row, so scripted answers do not carry
// over in the harness. The new harness is built before the assignment destroys the old one, so the
// two exist together for a moment.
void LoteriaBoardTest::init() {
    m_app = AppHarness::withTicksByHand();
}

// Returns null on failure because QVERIFY can only leave a function that returns void; callers
// must check the pointer themselves. Answers for the first load have to be scripted before this
// call.
LoteriaState* LoteriaBoardTest::launchBoard() {
    m_app->store(QStringLiteral("loggedIn2"), true);
    m_app->store(QStringLiteral("selectedScreen2"), QStringLiteral("loteria"));
    if (!m_app->launch(QSize(1280, 720)) || !m_app->waitForStack())
        return nullptr;
    return m_app->topItem() ? m_app->topItem()->findChild<LoteriaState*>() : nullptr;
}

void LoteriaBoardTest::pairPagesFollowTheDocument() {
    LoteriaState* state = launchBoard();
    QVERIFY(state);
    const Json doc = Json::parse(m_app->service().resultsDocument().toStdString());
    // The expected count comes from the same page builder, run on the service's own document, so
    // this checks that the board shows every page built and not how the builder pairs tables.
    const int expected = static_cast<int>(pizarra::buildLoteriaPages(doc["loteria"]).size());
    // With an empty or tiny document the comparisons below would prove little.
    QVERIFY(expected > 5);
    QTRY_COMPARE(state->panelCount(), expected);

    // Ten advertising ticks rebuild the board ten times: the page count stays.
    for (int i = 0; i < 10; ++i) {
        AppHarness::fire(state, "advertisingTimer");
        QCOMPARE(state->panelCount(), expected);
    }
}

void LoteriaBoardTest::refreshTickIsBoundByElements() {
    // Two elements holding three pairs between them: N is 2 elements, not 3 pages.
    Json first = Json::object();
    first["TRIPLE CARACAS"] = table("A", "B");
    first["TRIPLE ZODIACAL CARACAS"] = table("Triple", "Signo");
    first["TRIPLE ZULIA"] = table("A", "B");
    Json second = Json::object();
    second["ZODIACO DEL ZULIA"] = table("Triple", "Signo");
    second["TRIPLE GANA"] = table("A", "B");
    second["SUPER GANA"] = table("A", "B");
    m_app->service().script("/resultados/", answer(document(Json::array({first, second}))));
    LoteriaState* state = launchBoard();
    QVERIFY(state);
    // Three tables in each element, six in all, come out as three pages. The page count and the
    // element count therefore differ, which lets the ticks below show which of them is the bound.
    QTRY_COMPARE(state->panelCount(), 3);
    // From page 0 the first tick goes to 2, the second back to 0 and the third to 2 again, so the
    // wrap is seen and so is the step after it.
    for (int expected : {2, 0, 2}) {
        AppHarness::fire(state, "refreshTimer");
        QCOMPARE(state->currentPage(), expected);
    }
}

void LoteriaBoardTest::singleColumnUpperPanelIsTall() {
    Json pair = Json::object();
    pair["SUPER GANA"] = table("A", "B");
    Json napa = Json::object();
    // Apart from the hours this table has one column, where the others have two; that is the case
    // under test.
    napa["Ñapa"] = {"12", "34"};
    napa["Horario"] = {"10:00 AM", "11:00 AM"};
    pair["ÑAPA GANA"] = napa;
    m_app->service().script("/resultados/", answer(document(Json::array({pair}))));
    LoteriaState* state = launchBoard();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 2);

    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    // The strip lays out the new rows on its next polish.
    QQuickItem* page = AppHarness::delegateAt(strip, 0);
    QVERIFY(page);
    QQuickItem* upper = AppHarness::find(page, QStringLiteral("upperPanel"));
    QVERIFY(upper);
    // The window is 720 high, so the panel must be 720 / 1.28 = 562.5 high.
    QCOMPARE(upper->height(), 720 / 1.28);
    QQuickItem* name = AppHarness::find(upper, QStringLiteral("lotteryName"));
    QCOMPARE(name->property("text").toString(), QStringLiteral("ÑAPA GANA"));
}

void LoteriaBoardTest::badShapesKeepTheBoardRunning() {
    Json good = Json::object();
    good["TRIPLE CARACAS"] = table("A", "B");
    good["TRIPLE ZODIACAL CARACAS"] = table("Triple", "Signo");
    Json broken = Json::object();
    broken["TRIPLE ZULIA"] = "no es una tabla";
    Json noHorario = Json::object();
    noHorario["A"] = {"1"};
    noHorario["B"] = {"2"};
    broken["ZODIACO DEL ZULIA"] = noHorario;
    // The good element alone gives one page, as the end of this test shows, so the three bad ones
    // add one page between them and the total is 2.
    m_app->service().script("/resultados/", answer(document(Json::array({good, 42, "x", broken}))));
    LoteriaState* state = launchBoard();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 2);
    QVERIFY(AppHarness::find(m_app->topItem(), QStringLiteral("logOutButton"))->isVisible());

    // The next good copy shows.
    m_app->service().script("/resultados/", answer(document(Json::array({good}))));
    // The count has to fall from 2 to 1, so the wait below cannot pass on the old pages.
    AppHarness::fire(state, "refreshTimer");
    QTRY_COMPARE(state->panelCount(), 1);
}

void LoteriaBoardTest::logOutWithAnErrorStatusStillSignsOut() {
    LoteriaState* state = launchBoard();
    QVERIFY(state);
    ScriptedAnswer refused;
    refused.status = 503;
    refused.body = "sin servicio";
    m_app->service().script("/api/signout/*", refused);
    AppHarness::click(AppHarness::find(m_app->topItem(), QStringLiteral("logOutButton")));
    // The answer comes later, so the screen is waited for. The stored values are then compared
    // without waiting: they must already be written when the sign-in screen shows.
    QTRY_COMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("false"));
    QCOMPARE(m_app->stored(QStringLiteral("selectedScreen2")).toString(), QStringLiteral("inicio"));
    // Nothing stored, so the sign-out went to the bare path.
    QVERIFY(!m_app->requestsTo("POST", "/api/signout/").isEmpty());
}

// The strip is as wide as the window and a page takes a fifth of it, so a page goes from 384
// pixels at 1920 down to about 205 at 1024, where long words are tightest.
void LoteriaBoardTest::longValuesFitTheirCells_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1024x768") << QSize(1024, 768);
}

void LoteriaBoardTest::longValuesFitTheirCells() {
    QFETCH(QSize, size);
    const QStringList longSigns{"CAPRICORNIO", "ESCORPIÓN", "SAGITARIO"};
    Json zodiac = Json::object();
    zodiac["Horario"] = {"10:00 AM", "11:00 AM", "12:00 PM"};
    zodiac["Triple"] = {"123", "456", "789"};
    zodiac["Signo"] = {"CAPRICORNIO", "ESCORPIÓN", "SAGITARIO"};
    Json pair = Json::object();
    pair["TRIPLE ZODIACAL CARACAS"] = zodiac;
    pair["ZODIACO DEL ZULIA"] = zodiac;
    m_app->service().script("/resultados/", answer(document(Json::array({pair}))));
    // Repeats the steps of launchBoard, which has a fixed window size, because the size is what
    // varies here.
    m_app->store(QStringLiteral("loggedIn2"), true);
    m_app->store(QStringLiteral("selectedScreen2"), QStringLiteral("loteria"));
    QVERIFY(m_app->launch(size));
    QVERIFY(m_app->waitForStack());
    auto* state = m_app->topItem()->findChild<LoteriaState*>();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 1);

    // Each value stays inside its cell: drawn no wider than the cell and not over its borders.
    const auto within = [](QQuickItem* text, QQuickItem* box) {
        const qreal painted = text->property("paintedWidth").toReal();
        const QRectF drawn(text->mapToItem(box, QPointF((text->width() - painted) / 2, 0)),
                           QSizeF(painted, 1));
        return painted > 0 && drawn.left() >= 0 && drawn.right() <= box->width();
    };
    int signs = 0;
    // The page count comes from the state and can be right before the strip has created its items.
    QTRY_VERIFY(!AppHarness::findAll(m_app->topItem(), QStringLiteral("value")).isEmpty());
    for (QQuickItem* value : AppHarness::findAll(m_app->topItem(), QStringLiteral("value"))) {
        const QString text = value->property("text").toString();
        QVERIFY2(within(value, value->parentItem()), qPrintable(text));
        signs += longSigns.contains(text);
    }
    // Two tables with three signs each. Without this count the loop would also pass if the long
    // words never reached the screen.
    QCOMPARE(signs, 6);
    const auto names = AppHarness::findAll(m_app->topItem(), QStringLiteral("lotteryName"));
    QCOMPARE(names.size(), 2);
    for (QQuickItem* name : names) {
        const qreal painted = name->property("paintedWidth").toReal();
        QVERIFY2(painted > 0 && painted <= name->width(),
                 qPrintable(name->property("text").toString()));
        // Whole: on a second line rather than cut.
        QVERIFY(!name->property("truncated").toBool());
        QVERIFY(name->property("lineCount").toInt() <= 2);
    }
}

QTEST_MAIN(LoteriaBoardTest)
#include "tst_loteria_board.moc"
