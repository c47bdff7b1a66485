/*
 * Replays scripted timelines against PointerIdle, which takes every time as an argument, so no
 * case sleeps or reads a real clock. Each row gives a wait and an ordered list of steps, and one
 * PointerIdle object receives them all. What a step expects therefore depends on the steps before
 * it, and reordering a list changes its meaning.
 */
#include "pointer_idle.h"

#include <QtTest>

using namespace pizarra;

namespace {

// One step of a run: the pointer reported at a position, or a look at the clock.
struct Step {
    enum Kind { Report, Look } kind;
    qint64 atMs;
    QPoint pos;        // Report
    bool expected;     // Report: counted as a movement; Look: hidden
    qint64 untilMs{0}; // Look: time left before hiding
};

Step report(qint64 atMs, QPoint pos, bool moved) {
    return {Step::Report, atMs, pos, moved};
}
Step look(qint64 atMs, bool hidden, qint64 untilMs) {
    return {Step::Look, atMs, {}, hidden, untilMs};
}

} // namespace

// Has to stand at global scope, because the macro specializes a Qt template there. It lets the
// test table carry Step values.
Q_DECLARE_METATYPE(Step)

class TstPointerIdle : public QObject {
    Q_OBJECT
private slots:
    void runs_data() {
        QTest::addColumn<qint64>("hideAfterMs");
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("untouched: hides after the wait")
            << qint64(3000)
            << QList<Step>{look(0, false, 3000), look(2999, false, 1), look(3000, true, 0),
                           look(90'000, true, 0)};
        // The second report moves the deadline to 2500 + 3000 = 5500, so 500 ms are left at 5000.
        QTest::newRow("each movement starts the wait again")
            << qint64(3000)
            << QList<Step>{report(1000, {10, 10}, true), report(2500, {11, 10}, true),
                           look(5000, false, 500), look(5500, true, 0)};
        QTest::newRow("a repeated position is no movement")
            << qint64(3000)
            << QList<Step>{report(100, {5, 5}, true), look(3100, true, 0),
                           report(4000, {5, 5}, false), look(4000, true, 0)};
        QTest::newRow("moving a hidden pointer shows it")
            << qint64(3000)
            << QList<Step>{report(0, {5, 5}, true), look(3000, true, 0), report(3500, {6, 5}, true),
                           look(3500, false, 3000), look(6500, true, 0)};
        // (0, 0) is also what a default QPoint holds, so comparing with an unset position would
        // miss this movement.
        QTest::newRow("the first report counts as a movement")
            << qint64(3000)
            << QList<Step>{look(2500, false, 500), report(2500, {0, 0}, true), look(5499, false, 1),
                           look(5500, true, 0)};
        QTest::newRow("moving back to an earlier position is a movement")
            << qint64(1000)
            << QList<Step>{report(0, {1, 1}, true), report(10, {2, 2}, true),
                           report(20, {1, 1}, true), look(1019, false, 1)};
        // The changed position still counts as a movement, but the deadline stays at 1000 + 3000 =
        // 4000 instead of dropping to 3500.
        QTest::newRow("a report from the past does not delay hiding")
            << qint64(3000)
            << QList<Step>{report(1000, {1, 1}, true), report(500, {2, 2}, true),
                           look(3999, false, 1), look(4000, true, 0)};
        QTest::newRow("no wait: hidden at once, even right after a movement")
            << qint64(0)
            << QList<Step>{look(0, true, 0), report(10, {1, 1}, true), look(10, true, 0)};
        QTest::newRow("a negative wait counts as none")
            << qint64(-5) << QList<Step>{look(0, true, 0)};
    }

    void runs() {
        QFETCH(qint64, hideAfterMs);
        QFETCH(QList<Step>, steps);
        // The second argument is the time the first wait starts from: with no report, a wait of
        // 3000 ends at 3000.
        PointerIdle idle(hideAfterMs, 0);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const QByteArray where = "step " + QByteArray::number(i);
            if (step.kind == Step::Report) {
                // Called just once per step, since a report changes the state that later steps
                // check.
                QVERIFY2(idle.reported(step.pos, step.atMs) == step.expected, where);
            } else {
                QVERIFY2(idle.hiddenAt(step.atMs) == step.expected, where);
                QCOMPARE(idle.msUntilHidden(step.atMs), step.untilMs);
            }
        }
    }
};

QTEST_APPLESS_MAIN(TstPointerIdle)
#include "tst_pointer_idle.moc"
