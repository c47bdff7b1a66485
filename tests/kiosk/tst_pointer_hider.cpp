/*
 * Watches PointerHider through the application's override cursor: blank after a rest without
 * movement, gone again as soon as the mouse moves or the hider is destroyed. init gives each test
 * a fresh exposed window to receive the mouse events. Hiders live inside the test functions, so
 * they are gone before cleanup checks that no override cursor remains.
 */
#include "pointer_hider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

#include <memory>

using namespace pizarra;

namespace {

// The longest rest used below is 4 * 150 = 600 ms, well within the five seconds that QTRY_VERIFY
// waits by default.
constexpr int kRestMs = 150;

// overrideCursor() is null while no override is set, hence the check before the shape.
bool pointerBlank() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

} // namespace

class TstPointerHider : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWindow> window;

private slots:
    void init() {
        window = std::make_unique<QWindow>();
        window->setGeometry(0, 0, 400, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        QVERIFY(!QGuiApplication::overrideCursor()); // nothing left behind for the next test
    }

    void hidesAfterRestingAndShowsOnMovement_data() {
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::newRow("one movement") << QList<QPoint>{{200, 150}};
        QTest::newRow("a stroke across the window")
            << QList<QPoint>{{10, 10}, {60, 40}, {120, 80}, {390, 290}};
        QTest::newRow("back to where it was") << QList<QPoint>{{30, 30}, {31, 30}, {30, 30}};
    }

    void hidesAfterRestingAndShowsOnMovement() {
        QFETCH(QList<QPoint>, moves);
        PointerHider hider(kRestMs);
        QSignalSpy changes(&hider, &PointerHider::pointerHiddenChanged);
        QVERIFY(!hider.pointerHidden());
        QVERIFY(!pointerBlank());
        QTRY_VERIFY(hider.pointerHidden());
        QVERIFY(pointerBlank());

        for (const QPoint& at : moves) {
            QTest::mouseMove(window.get(), at);
            QVERIFY(!hider.pointerHidden()); // at once, not at the next tick
            QVERIFY(!pointerBlank());
        }
        QTRY_VERIFY(hider.pointerHidden());
        QVERIFY(pointerBlank());
        // Each change is announced once: hidden, shown, hidden (and more on a slow machine).
        QVERIFY(changes.size() >= 3);
        // Even entries must say hidden and odd ones shown. A pause of over 150 ms between two
        // moves adds one hide and one show, giving 5 changes instead of 3, so the count stays odd
        // as long as the pointer ends hidden.
        for (qsizetype i = 0; i < changes.size(); ++i)
            QCOMPARE(changes[i].constFirst().toBool(), i % 2 == 0);
        QCOMPARE(changes.size() % 2, 1);
    }

    void keepsTheFullRestAfterTheLastMovement() {
        // The longer rest leaves time for the check after each movement before the pointer may
        // hide.
        PointerHider hider(kRestMs * 4);
        QElapsedTimer sinceLastMove;
        for (int x = 0; x < 5; ++x) {
            QTest::mouseMove(window.get(), QPoint(20 + x * 10, 20));
            sinceLastMove.start();
            QVERIFY(!hider.pointerHidden());
        }
        QTRY_VERIFY(hider.pointerHidden());
        QVERIFY(sinceLastMove.elapsed() >= kRestMs * 4 - 5); // timers may fire a little early
    }

    void goingAwayShowsThePointer() {
        auto hider = std::make_unique<PointerHider>(kRestMs);
        QTRY_VERIFY(pointerBlank());
        // Destroyed while the pointer is hidden, so the destructor has to take the blank cursor
        // back.
        hider.reset();
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TstPointerHider)
#include "tst_pointer_hider.moc"
