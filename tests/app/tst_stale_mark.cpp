// The optional data-age line in the board's header: off by default; when on, "Actualizado
// HH:MM" appears once the results shown are older than the limit, stays through failed fetches
// and goes with the next fresh answer. Rendered at three window sizes.

#include "support_app.h"

#include "animalitos_state.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr qint64 kStaleAfterMs = 800;

pizarra::Periods ticksByHand() {
    pizarra::Periods p;
    p.refreshMs = 3'600'000;
    p.advertisingMs = 3'600'000;
    p.alternationMs = 3'600'000;
    p.animationMs = 100;
    return p;
}

QQuickItem* itemWithText(QQuickItem* root, const QString& text) {
    for (QQuickItem* item : root->findChildren<QQuickItem*>()) {
        if (item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

QRectF inWindow(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class StaleMarkTest : public QObject {
    Q_OBJECT
private slots:
    void offByDefault();
    void showsTheTimeOfTheLastFreshResults_data();
    void showsTheTimeOfTheLastFreshResults();
};

void StaleMarkTest::offByDefault() {
    AppHarness app(ticksByHand());
    AnimalitosState* state = app.launchAnimalitos(QSize(1280, 720));
    QVERIFY(state);
    QTRY_VERIFY(state->panelCount() > 0);
    QVERIFY(app.root()->freshness(pizarra::BoardKind::Animalitos));
    QQuickItem* mark = AppHarness::find(app.topItem(), QStringLiteral("staleMark"));
    QVERIFY(mark);
    QVERIFY(!mark->isVisible());
    QCOMPARE(state->staleMark(), QString());
    // No timer waits to show it.
    QCOMPARE(state->findChildren<QTimer*>().size(), 2); // the refresh and advertising timers
}

void StaleMarkTest::showsTheTimeOfTheLastFreshResults_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1024x768") << QSize(1024, 768);
}

void StaleMarkTest::showsTheTimeOfTheLastFreshResults() {
    QFETCH(QSize, size);
    AppHarness app(ticksByHand(), kStaleAfterMs);
    AnimalitosState* state = app.launchAnimalitos(size);
    QVERIFY(state);
    QTRY_VERIFY(state->panelCount() > 0);
    QQuickItem* mark = AppHarness::find(app.topItem(), QStringLiteral("staleMark"));
    QVERIFY(mark);

    // Old results: the time of the last fresh answer, in local time.
    QTRY_VERIFY2_WITH_TIMEOUT(
        mark->isVisible(),
        qPrintable(state->staleMark() + QStringLiteral("/") + mark->property("text").toString()),
        10'000);
    const auto* freshness = app.root()->freshness(pizarra::BoardKind::Animalitos);
    QVERIFY(freshness && freshness->lastFreshMs());
    const QString expected =
        QStringLiteral("Actualizado ") +
        QDateTime::fromMSecsSinceEpoch(*freshness->lastFreshMs()).toString(QStringLiteral("HH:mm"));
    QCOMPARE(mark->property("text").toString(), expected);

    // Small, inside the header bar, clear of the title and of the window's edges.
    QVERIFY(app.settleFrame());
    const QRectF markRect = inWindow(mark);
    QVERIFY2(markRect.top() >= 0 && markRect.bottom() <= size.height() / 14.0 &&
                 markRect.left() >= 0 && markRect.right() <= size.width(),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(markRect.x())
                            .arg(markRect.y())
                            .arg(markRect.width())
                            .arg(markRect.height())));
    QQuickItem* title = itemWithText(app.topItem(), QStringLiteral("RESULTADOS DE LOTERÍAS"));
    QVERIFY(title);
    QVERIFY(!markRect.intersects(inWindow(title)));
    QVERIFY(mark->property("font").value<QFont>().pixelSize() <
            title->property("font").value<QFont>().pixelSize());
    // Drawn: the header is white, the mark's text is not.
    const QImage image = app.window()->grabWindow();
    int inked = 0;
    const QRect r = markRect.toAlignedRect().intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            inked += image.pixel(x, y) != 0xFFFFFFFF;
    QVERIFY(inked > 0);
    if (const QString dir = qEnvironmentVariable("PIZARRA_RENDER_DIR"); !dir.isEmpty())
        image.save(QStringLiteral("%1/stale-mark-%2x%3.png")
                       .arg(dir)
                       .arg(size.width())
                       .arg(size.height()));

    // A failed fetch leaves it; the next fresh answer takes it away.
    QStringList seen;
    connect(state, &BoardState::staleMarkChanged, state, [&] { seen << state->staleMark(); });
    pizarra::demo::ScriptedAnswer unavailable;
    unavailable.status = 503;
    app.service().script("/resultados/", unavailable);
    const quint64 fetches = freshness->fetches();
    AppHarness::fire(state, "refreshTimer");
    QTRY_COMPARE(freshness->fetches(), fetches + 1);
    QVERIFY(mark->isVisible());
    QCOMPARE(seen, QStringList());
    app.service().clearScripts();
    AppHarness::fire(state, "refreshTimer");
    QTRY_VERIFY(!seen.isEmpty());
    QCOMPARE(seen.first(), QString());
}

QTEST_MAIN(StaleMarkTest)
#include "tst_stale_mark.moc"
