/*
 * Checks the folding of repeated lines into counts. take() is given a line and a time and returns
 * what to write, while due() is asked at a time whether a running count should be written now.
 * Steps run in order against one RepeatedLines, because each answer depends on the lines before
 * it.
 */
#include "repeated_lines.h"

#include <QtTest>

using pizarra::RepeatedLines;

class RepeatedLinesTest : public QObject {
    Q_OBJECT
private slots:
    void folds_data();
    void folds();
    void dueAfterSilence();
};

// Each step: a line at a time (ms); "" as a line asks due() at that time instead.
struct Step {
    const char* line;
    qint64 at;
    QStringList written;
};

void RepeatedLinesTest::folds_data() {
    QTest::addColumn<QList<Step>>("steps");
    // Expected text comes from summary() itself, so the rows check the repeats and the span, not
    // the wording.
    const auto sum = [](const char* line, qint64 repeats, qint64 spanMs) {
        return RepeatedLines::summary(QString::fromLatin1(line), repeats, spanMs);
    };
    QTest::newRow("different lines pass")
        << QList<Step>{{"a", 0, {"a"}}, {"b", 1, {"b"}}, {"a", 2, {"a"}}};
    QTest::newRow("a run closed by another line") << QList<Step>{
        {"a", 0, {"a"}}, {"a", 10, {}}, {"a", 20, {}}, {"b", 30, {sum("a", 2, 20), "b"}}};
    // The span runs from the first repeat to the moment the count is written: 6 - 5 = 1.
    QTest::newRow("one repeat is counted too")
        << QList<Step>{{"a", 0, {"a"}}, {"a", 5, {}}, {"b", 6, {sum("a", 1, 1), "b"}}};
    QTest::newRow("a flood: one count per interval")
        << QList<Step>{{"a", 0, {"a"}},     {"a", 1, {}},
                       {"a", 5'000, {}},    {"a", 10'001, {sum("a", 3, 10'000)}},
                       {"a", 10'002, {}},   {"a", 20'002, {sum("a", 2, 10'000)}},
                       {"b", 20'003, {"b"}}};
    // The 10,000 ms interval starts at the first repeat, not at the written line: 60,000 opens it,
    // 65,000 is too early, 70,000 closes it.
    QTest::newRow("a repeat long after its line starts a new count") << QList<Step>{
        {"a", 0, {"a"}}, {"a", 60'000, {}}, {"", 65'000, {}}, {"", 70'000, {sum("a", 1, 10'000)}}};
}

void RepeatedLinesTest::folds() {
    QFETCH(QList<Step>, steps);
    RepeatedLines lines(10'000);
    for (const Step& step : steps) {
        QStringList written;
        if (*step.line) {
            for (const QString& text : lines.take(QString::fromLatin1(step.line), step.at))
                written << text;
        } else if (auto text = lines.due(step.at)) {
            written << *text;
        }
        QCOMPARE(written, step.written);
    }
}

// A run that ends in silence is written by the clock that looks now and then, once.
void RepeatedLinesTest::dueAfterSilence() {
    RepeatedLines lines(10'000);
    QCOMPARE(lines.take(u"x"_qs, 0).size(), size_t(1));
    QVERIFY(!lines.due(20'000)); // nothing counted
    QVERIFY(lines.take(u"x"_qs, 100).empty());
    QVERIFY(lines.counting());
    QVERIFY(!lines.due(5'000));
    // 10,100 - 100 = 10,000, so the interval has just elapsed. Writing the count also ends it, and
    // the later due() finds nothing.
    QCOMPARE(lines.due(10'100), RepeatedLines::summary(u"x"_qs, 1, 10'000));
    QVERIFY(!lines.counting());
    QVERIFY(!lines.due(30'000));
    // The next different line has no count before it.
    QCOMPARE(lines.take(u"y"_qs, 30'001), std::vector<QString>{u"y"_qs});
}

QTEST_APPLESS_MAIN(RepeatedLinesTest)
#include "tst_repeated_lines.moc"
