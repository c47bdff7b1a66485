#include "app_root.h"

#include <QJSValue>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// After a burst of work the application's root has the script engine collect its garbage before
// freed memory is handed back, so that objects only scripts held go back with the rest.
class FreedMemoryReturnTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    void oneReturnAfterABurst() {
        pizarra::FreedMemoryReturn freed;
        QSignalSpy returns(&freed, &pizarra::FreedMemoryReturn::aboutToReturn);
        freed.afterBurst();
        freed.afterBurst(); // close behind the first: shares its return
        QTRY_COMPARE_WITH_TIMEOUT(returns.count(), 1, 10000);
        freed.afterBurst();
        QTRY_COMPARE_WITH_TIMEOUT(returns.count(), 2, 10000);
    }

    // A return that comes due while something moves waits for the last hold to go. A second
    // return, started just after and never held, tells when the held one came due.
    void aReturnWaitsForTheLastHold() {
        pizarra::FreedMemoryReturn held;
        pizarra::FreedMemoryReturn free;
        QSignalSpy heldReturns(&held, &pizarra::FreedMemoryReturn::aboutToReturn);
        QSignalSpy freeReturns(&free, &pizarra::FreedMemoryReturn::aboutToReturn);
        held.hold();
        held.hold();
        held.afterBurst();
        free.afterBurst();
        QTRY_COMPARE_WITH_TIMEOUT(freeReturns.count(), 1, 10000);
        held.release(); // one hold left
        free.afterBurst();
        QTRY_COMPARE_WITH_TIMEOUT(freeReturns.count(), 2, 10000);
        QCOMPARE(heldReturns.count(), 0);
        held.release();
        QTRY_COMPARE_WITH_TIMEOUT(heldReturns.count(), 1, 10000);
        held.release(); // one too many: changes nothing
        held.afterBurst();
        QTRY_COMPARE_WITH_TIMEOUT(heldReturns.count(), 2, 10000);
    }

    // Holds that never end (slides back to back) delay a return, never cancel it.
    void aReturnWaitsNoLongerThanItsLimit() {
        pizarra::FreedMemoryReturn held(50, 300);
        QSignalSpy returns(&held, &pizarra::FreedMemoryReturn::aboutToReturn);
        QElapsedTimer since;
        since.start();
        held.hold();
        held.afterBurst();
        QTRY_COMPARE_WITH_TIMEOUT(returns.count(), 1, 10000);
        QVERIFY(since.elapsed() >= 300);
    }

    void scriptGarbageIsCollectedBeforeTheReturn_data() {
        QTest::addColumn<bool>("attached");
        QTest::newRow("root attached to the engine") << true;
        QTest::newRow("engine on its own") << false;
    }

    void scriptGarbageIsCollectedBeforeTheReturn() {
        QFETCH(bool, attached);
        AppRoot root(AppRoot::Config{QUrl(QStringLiteral("http://127.0.0.1:9")),
                                     QStringLiteral("PizarraTest"), QStringLiteral("freed"),
                                     pizarra::Periods{}});
        QQmlEngine engine;
        if (attached)
            root.attachTo(engine);
        // An object only the script engine holds, and no reference left to it.
        QPointer<QObject> garbage = new QObject;
        QJSEngine::setObjectOwnership(garbage, QJSEngine::JavaScriptOwnership);
        engine.newQObject(garbage);

        QSignalSpy returns(&root.freedMemory(), &pizarra::FreedMemoryReturn::aboutToReturn);
        root.freedMemory().afterBurst();
        QTRY_COMPARE_WITH_TIMEOUT(returns.count(), 1, 10000);
        // The object's deletion is posted by the collection.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(garbage.isNull(), attached);
        delete garbage.data();
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(FreedMemoryReturnTest)
#include "tst_freed_memory_return.moc"
