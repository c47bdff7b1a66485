#include "support_app.h"

#include "animalitos_panels.h"
#include "animalitos_state.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

using pizarra::demo::ScriptedAnswer;

namespace {

// Nine ordinary lotteries and the given advertising URLs; each lottery's 10:00 draw as given.
QByteArray nineLotteries(const QStringList& adverts, const char* tenOClock = "x-x-10:00 AM") {
    pizarra::Json doc;
    doc["publicidad"] = pizarra::Json::array();
    for (const QString& url : adverts)
        doc["publicidad"].push_back(url.toStdString());
    doc["animalitos"] = pizarra::Json::object();
    for (int i = 1; i <= 9; ++i)
        doc["animalitos"]["Lotería " + std::to_string(i)] = {"12r-CABALLO 09:00 AM", tenOClock,
                                                             "fin"};
    return QByteArray::fromStdString(doc.dump());
}

// The three advertising pictures the demo service serves.
QStringList threeAdverts(AppHarness& app) {
    const QString base = app.service().baseUrl().toString();
    return {base + "/publicidad/1.png", base + "/publicidad/2.png", base + "/publicidad/3.png"};
}

} // namespace

class AnimalitosBoardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void emptyUntilTheFirstAnswer();
    void panelsFollowTheDocument();
    void refreshTicksPageTheStrip();
    void newResultsChangeLinesInPlace();
    void bannerRotatesThroughAdverts();
    void advertFetchedOncePerUrlWhileListed();
    void dragWritesCurrentPage();
    void logOutPushesSignInAndTheBoardKeepsPolling();
    void resizeRelaysEverything();
    void unsafeOrMissingImagesDrawThePlaceholder();
    void carouselPanelShowsItsDraws();
    void hostileOrSlowAdvertsNeverHoldUpTheBoard();

private:
    // Launches on the Animalitos board; periods long enough that only the test drives the ticks.
    std::unique_ptr<AppHarness> m_app;
};

void AnimalitosBoardTest::init() {
    m_app = AppHarness::withTicksByHand();
}

void AnimalitosBoardTest::emptyUntilTheFirstAnswer() {
    m_app->service().script("/resultados/", answerWith(nineLotteries({}), 1500));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QCOMPARE(state->panelCount(), 0);
    QQuickItem* logo = AppHarness::find(m_app->topItem(), QStringLiteral("bannerLogo"));
    QVERIFY(logo && logo->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(state->panelCount(), 9, 5000);
    QVERIFY(logo->isVisible()); // still no advertising
}

void AnimalitosBoardTest::panelsFollowTheDocument() {
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    const auto document = pizarra::Json::parse(m_app->service().resultsDocument().toStdString());
    const auto expected = pizarra::buildAnimalitosPanels(document["animalitos"]);
    QVERIFY(expected.size() > 5);
    QTRY_COMPARE(state->panelCount(), static_cast<int>(expected.size()));

    // Rebuilding an unchanged copy keeps the strip's delegates.
    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    QVERIFY(strip);
    QQuickItem* firstDelegate = AppHarness::delegateAt(strip, 0);
    QVERIFY(firstDelegate);
    QPointer<QQuickItem> watched(firstDelegate);
    for (int i = 0; i < 5; ++i)
        AppHarness::fire(state, "advertisingTimer");
    // A delegate the rebuild dropped would be gone after that frame.
    QVERIFY(m_app->settleFrame());
    QVERIFY(watched);
}

void AnimalitosBoardTest::refreshTicksPageTheStrip() {
    m_app->service().script("/resultados/", answerWith(nineLotteries({})));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 9);
    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    QVERIFY(strip);
    QObject* pager = strip->findChild<QObject*>(QStringLiteral("pager"));
    QVERIFY(pager);

    const QList<int> expectedPage{2, 4, 6, 8, 0};
    const QList<int> expectedStrip{2, 4, 4, 4, 0};
    for (int tick = 0; tick < 5; ++tick) {
        AppHarness::fire(state, "refreshTimer");
        // The slide starts within the tick; compare once it has ended, however long that takes.
        QTRY_VERIFY(!pager->property("running").toBool());
        const double pageWidth = strip->width() / 5;
        const int stripPage = qRound(strip->property("contentX").toDouble() / pageWidth);
        QCOMPARE(stripPage, expectedStrip[tick]);
        QCOMPARE(state->currentPage(), expectedPage[tick]);
    }
}

// A draw that comes in changes its line where it stands: the panel's lines are not built anew.
void AnimalitosBoardTest::newResultsChangeLinesInPlace() {
    m_app->service().script("/resultados/", answerWith(nineLotteries({})));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 9);
    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    QVERIFY(strip);
    QQuickItem* lines = AppHarness::find(AppHarness::delegateAt(strip, 0), QStringLiteral("lines"));
    QVERIFY(lines);
    QQuickItem* line = AppHarness::delegateAt(lines, 1);
    QVERIFY(line);
    QQuickItem* name = AppHarness::find(line, QStringLiteral("animalName"));
    QVERIFY(name);
    QCOMPARE_NE(name->property("text").toString().trimmed(), u"CABALLO"_qs);
    const QPointer<QQuickItem> watchedLine(line);
    const QPointer<QQuickItem> watchedName(name);
    // The line above it stays the same, and so do the hours' size: nothing of it is told again.
    QQuickItem* unchanged = AppHarness::delegateAt(lines, 0);
    QVERIFY(unchanged);
    QSignalSpy unchangedDraw(unchanged, SIGNAL(drawChanged()));
    QSignalSpy unchangedHourSize(unchanged, SIGNAL(timeFitChanged()));
    QVERIFY(unchangedDraw.isValid() && unchangedHourSize.isValid());

    m_app->service().script("/resultados/", answerWith(nineLotteries({}, "12r-CABALLO 10:00 AM")));
    AppHarness::fire(state, "refreshTimer");
    QTRY_VERIFY(watchedName && watchedName->property("text").toString().trimmed() == u"CABALLO"_qs);
    // A line built anew would have replaced it after that frame.
    QVERIFY(m_app->settleFrame());
    QVERIFY(watchedLine);
    QCOMPARE(watchedName->property("text").toString().trimmed(), u"CABALLO"_qs);
    QCOMPARE(unchangedDraw.size(), 0);
    QCOMPARE(unchangedHourSize.size(), 0);
}

void AnimalitosBoardTest::bannerRotatesThroughAdverts() {
    const QStringList adverts = threeAdverts(*m_app);
    m_app->service().script("/resultados/", answerWith(nineLotteries(adverts)));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QTRY_COMPARE(state->bannerUrl(), adverts[0]);
    QQuickItem* advert = AppHarness::find(m_app->topItem(), QStringLiteral("advert"));
    QVERIFY(advert);
    QTRY_COMPARE(advert->property("status").toInt(), 1); // Image.Ready

    for (int i : {1, 2, 0, 1}) {
        AppHarness::fire(state, "advertisingTimer");
        QCOMPARE(state->currentAd(), i);
        QCOMPARE(state->bannerUrl(), adverts[i]);
    }
}

// Each advertising picture is fetched once while the list names it, however often it shows; one
// that leaves the list is fetched again when it comes back.
void AnimalitosBoardTest::advertFetchedOncePerUrlWhileListed() {
    const QStringList adverts = threeAdverts(*m_app);
    m_app->service().script("/resultados/", answerWith(nineLotteries(adverts)));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QQuickItem* advert = AppHarness::find(m_app->topItem(), QStringLiteral("advert"));
    QVERIFY(advert);
    const auto shown = [&](const QString& url) {
        return state->bannerUrl() == url && advert->property("status").toInt() == 1 // Ready
               && advert->property("source").toString().endsWith(
                      QString::fromLatin1(QUrl::toPercentEncoding(url)));
    };
    QTRY_VERIFY(shown(adverts[0]));
    // Three rounds of the list.
    for (int tick = 1; tick <= 9; ++tick) {
        AppHarness::fire(state, "advertisingTimer");
        QTRY_VERIFY(shown(adverts[tick % 3]));
    }
    const auto requests = [&](int n) {
        return m_app->requestsTo("GET", "/publicidad/" + QByteArray::number(n) + ".png").size();
    };
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(requests(n), 1);

    // The second picture leaves the list: dropped; it comes back: fetched once more.
    AdvertCache& cache = m_app->root()->adverts();
    QVERIFY(cache.holds(adverts[1]));
    m_app->service().script("/resultados/", answerWith(nineLotteries({adverts[0], adverts[2]})));
    AppHarness::fire(state, "refreshTimer");
    QTRY_VERIFY(!cache.holds(adverts[1]));
    QVERIFY(cache.holds(adverts[0]));
    m_app->service().script("/resultados/", answerWith(nineLotteries(adverts)));
    AppHarness::fire(state, "refreshTimer");
    // Ticks until the banner stands on it (the new list arrives meanwhile).
    const auto tickUntilSecond = [&] {
        if (state->bannerUrl() != adverts[1])
            AppHarness::fire(state, "advertisingTimer");
        return state->bannerUrl() == adverts[1];
    };
    QTRY_VERIFY(tickUntilSecond());
    QTRY_VERIFY(shown(adverts[1]));
    QCOMPARE(requests(2), 2);
    QCOMPARE(requests(1), 1);
}

void AnimalitosBoardTest::dragWritesCurrentPage() {
    m_app->service().script("/resultados/", answerWith(nineLotteries({})));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 9);
    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    QVERIFY(strip);
    // The strip settles on its page once it has taken the new count; a drag starts after that.
    QVERIFY(m_app->settleFrame());

    // Drag two pages to the left by hand.
    QQuickWindow* window = m_app->window();
    const double pageWidth = strip->width() / 5;
    QPoint at = strip->mapToScene(QPointF(strip->width() * 0.8, strip->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(window, at - QPoint(qRound(2.1 * pageWidth * i / steps), 0), 16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier,
                        at - QPoint(qRound(2.1 * pageWidth), 0), 16);
    QTRY_VERIFY(!strip->property("moving").toBool());
    QCOMPARE(state->currentPage(), qRound(strip->property("contentX").toDouble() / pageWidth));
    QVERIFY(state->currentPage() >= 1);

    // The next refresh tick moves on from there.
    const int before = state->currentPage();
    AppHarness::fire(state, "refreshTimer");
    QCOMPARE(state->currentPage(), before + 2);
}

void AnimalitosBoardTest::logOutPushesSignInAndTheBoardKeepsPolling() {
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QTRY_VERIFY(state->panelCount() > 0);
    m_app->service().script("/api/signout/*", [] {
        ScriptedAnswer a;
        a.status = 500;
        a.body = "{}";
        return a;
    }());

    QQuickItem* button = AppHarness::find(m_app->topItem(), QStringLiteral("logOutButton"));
    QVERIFY(button);
    AppHarness::click(button);
    QTRY_COMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(m_app->depth(), 2);
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("false"));
    QCOMPARE(m_app->stored(QStringLiteral("selectedScreen2")).toString(), QStringLiteral("inicio"));
    QCOMPARE(m_app->stored(QStringLiteral("idUsuario2")).toString(), QStringLiteral("pantalla/7"));

    QVERIFY(!m_app->requestsTo("POST", "/api/signout/pantalla%2F7").isEmpty());

    // The board beneath goes on fetching on its refresh ticks.
    auto fetches = [this] {
        return static_cast<int>(m_app->requestsTo("GET", "/resultados/").size());
    };
    const int before = fetches();
    AppHarness::fire(state, "refreshTimer");
    QTRY_COMPARE(fetches(), before + 1);
}

void AnimalitosBoardTest::resizeRelaysEverything() {
    AnimalitosState* state = m_app->launchAnimalitos(QSize(1280, 720));
    QVERIFY(state);
    QTRY_VERIFY(state->panelCount() > 0);
    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    QVERIFY(strip);
    QCOMPARE(strip->height(), 720 / 1.25);
    // Pictures are decoded at the size they are drawn: the header picture (a 400x130 file) drawn
    // H/15 high holds that many rows, a line's picture no more rows than its box, and both follow
    // a resize.
    const auto decodedAsDrawn = [strip] {
        QQuickItem* delegate = AppHarness::delegateAt(strip, 0);
        QQuickItem* header =
            delegate ? AppHarness::find(delegate, QStringLiteral("headerImage")) : nullptr;
        QQuickItem* image = header ? AppHarness::find(header, QStringLiteral("image")) : nullptr;
        QQuickItem* picture =
            delegate ? AppHarness::find(delegate, QStringLiteral("picture")) : nullptr;
        if (!image || !picture || image->property("status").toInt() != 1 ||
            picture->property("status").toInt() != 1)
            return false;
        // An Image's implicit size is the size of the pixels it holds.
        return image->implicitHeight() == qCeil(header->height()) &&
               image->implicitHeight() < header->implicitHeight() &&
               picture->implicitHeight() <= qCeil(picture->height());
    };
    QTRY_VERIFY(decodedAsDrawn());

    m_app->window()->resize(1920, 1080);
    QTRY_COMPARE(strip->height(), 1080 / 1.25);
    QCOMPARE(strip->width(), 1920.0);
    QQuickItem* delegate = AppHarness::delegateAt(strip, 0);
    QVERIFY(delegate);
    QCOMPARE(delegate->width(), 1920.0 / 5);
    QTRY_VERIFY(decodedAsDrawn());
}

// A lottery name that would leave the image folder, and one without a header image of its own:
// both draw the neutral placeholder in the header box, at the box's size.
void AnimalitosBoardTest::unsafeOrMissingImagesDrawThePlaceholder() {
    pizarra::Json doc;
    doc["publicidad"] = pizarra::Json::array();
    doc["animalitos"] = pizarra::Json::object();
    doc["animalitos"]["../../Kolumbra2"] = {"12r-CABALLO 09:00 AM", "fin"};
    doc["animalitos"]["Lotería sin imagen"] = {"12r-CABALLO 09:00 AM", "fin"};
    doc["animalitos"]["La Granjita"] = {"12r-CABALLO 09:00 AM", "fin"};
    m_app->service().script("/resultados/", answerWith(QByteArray::fromStdString(doc.dump())));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 3);
    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));

    const QList<bool> placeholder{true, true, false};
    for (int i = 0; i < 3; ++i) {
        // The strip lays out the new rows on its next polish.
        QQuickItem* page = AppHarness::delegateAt(strip, i);
        QVERIFY(page);
        QQuickItem* header = AppHarness::find(page, QStringLiteral("headerImage"));
        QVERIFY(header);
        QVERIFY(!header->property("source").toUrl().toString().contains(QStringLiteral("..")));
        QQuickItem* box = AppHarness::find(header, QStringLiteral("placeholder"));
        QVERIFY(box);
        QTRY_COMPARE(box->isVisible(), placeholder[i]);
        QCOMPARE(box->size(), header->size());
        QVERIFY(header->height() > 0);
    }
}

// The demo's "Carrusel Millonario" panel, brought into view: four title cells and one line per row,
// the last row included. Writes a PNG when PIZARRA_RENDER_DIR is set.
void AnimalitosBoardTest::carouselPanelShowsItsDraws() {
    AnimalitosState* state = m_app->launchAnimalitos(QSize(1920, 1080));
    QVERIFY(state);
    const auto document = pizarra::Json::parse(m_app->service().resultsDocument().toStdString());
    const auto panels = pizarra::buildAnimalitosPanels(document["animalitos"]);
    QTRY_COMPARE(state->panelCount(), static_cast<int>(panels.size()));
    int carousel = -1;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i].kind == pizarra::AnimalitosPanel::Kind::Carousel)
            carousel = static_cast<int>(i);
    QVERIFY(carousel >= 0);
    const auto rows = document["animalitos"]["Carrusel Millonario"].size();

    QQuickItem* strip = AppHarness::find(m_app->topItem(), QStringLiteral("panelStrip"));
    QMetaObject::invokeMethod(strip, "positionViewAtIndex", Q_ARG(int, carousel),
                              Q_ARG(int, 1)); // ListView.Beginning
    QQuickItem* page = AppHarness::delegateAt(strip, carousel);
    QVERIFY(page);
    QQuickItem* name = AppHarness::find(page, QStringLiteral("lotteryName"));
    QVERIFY(name);
    QCOMPARE(name->property("text").toString(), QStringLiteral("Carrusel Millonario"));
    QQuickItem* lines = AppHarness::find(page, QStringLiteral("lines"));
    QVERIFY(lines);
    QCOMPARE(lines->property("count").toInt(), static_cast<int>(rows));

    const QString dir = qEnvironmentVariable("PIZARRA_RENDER_DIR");
    if (!dir.isEmpty()) {
        // A drawn frame of the settled panel, for the saved rendering only.
        QSignalSpy drawn(m_app->window(), &QQuickWindow::frameSwapped);
        m_app->window()->update();
        QTRY_VERIFY(drawn.count() > 0);
        m_app->window()->grabWindow().save(dir + QStringLiteral("/animalitos-carousel.png"));
    }
}

// An advert whose picture claims 36 megapixels is refused before decoding; one from a host that
// takes its time loads later while the board goes on; a non-http URL shows the logo.
void AnimalitosBoardTest::hostileOrSlowAdvertsNeverHoldUpTheBoard() {
    QImage huge(6000, 6000, QImage::Format_Mono);
    huge.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(huge.save(&buffer, "PNG"));
    ScriptedAnswer hugeAnswer;
    hugeAnswer.contentType = "image/png";
    hugeAnswer.body = png;
    m_app->service().script("/publicidad/huge.png", hugeAnswer);
    ScriptedAnswer slowAnswer;
    slowAnswer.contentType = "image/png";
    {
        QImage small(400, 60, QImage::Format_RGB32);
        small.fill(Qt::red);
        QBuffer b(&slowAnswer.body);
        b.open(QIODevice::WriteOnly);
        small.save(&b, "PNG");
    }
    slowAnswer.delayMs = 1500;
    m_app->service().script("/publicidad/slow.png", slowAnswer);

    const QString base = m_app->service().baseUrl().toString();
    const QStringList adverts{base + "/publicidad/huge.png", base + "/publicidad/slow.png",
                              QStringLiteral("file:///etc/passwd")};
    m_app->service().script("/resultados/", answerWith(nineLotteries(adverts)));
    AnimalitosState* state = m_app->launchAnimalitos();
    QVERIFY(state);
    QTRY_COMPARE(state->panelCount(), 9);
    QQuickItem* advert = AppHarness::find(m_app->topItem(), QStringLiteral("advert"));
    QQuickItem* logo = AppHarness::find(m_app->topItem(), QStringLiteral("bannerLogo"));
    QTRY_COMPARE(advert->property("status").toInt(), 3); // Image.Error: refused, nothing drawn

    AppHarness::fire(state, "advertisingTimer");
    QCOMPARE(state->bannerUrl(), adverts[1]);
    // While the slow host answers, the board keeps paging.
    AppHarness::fire(state, "refreshTimer");
    QCOMPARE(state->currentPage(), 2);
    QCOMPARE(advert->property("status").toInt(), 2);                        // Image.Loading
    QTRY_COMPARE_WITH_TIMEOUT(advert->property("status").toInt(), 1, 5000); // Image.Ready

    AppHarness::fire(state, "advertisingTimer");
    QCOMPARE(state->bannerUrl(), QString());
    QVERIFY(logo->isVisible());
    QVERIFY(!advert->isVisible());
}

QTEST_MAIN(AnimalitosBoardTest)
#include "tst_animalitos_board.moc"
