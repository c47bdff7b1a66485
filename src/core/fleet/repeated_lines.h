#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace pizarra {

// Folds runs of one log line repeated: a flood of the same message (a control client dropped,
// a thousand times a second) would fill the journal and rotate the log file's history away.
// The first line of a run is written; the repeats that follow are counted, and one line per
// interval says how many there were. A different line, or the run's interval coming to an end,
// closes the count.
class RepeatedLines {
public:
    explicit RepeatedLines(qint64 intervalMs = 10'000) : m_intervalMs(intervalMs) {}

    // What to write, in order, for line arriving at nowMs (ms on any steady clock): nothing for a
    // repeat that is counted; the count so far, then the line, for a different line; the count
    // alone for a repeat once the interval is over.
    std::vector<QString> take(const QString& line, qint64 nowMs);
    // The count of a run whose interval is over, for a clock that looks now and then (a run that
    // ends in silence is still counted within about an interval).
    std::optional<QString> due(qint64 nowMs);

    // True while repeats are being counted (a count is due later).
    bool counting() const { return m_repeats > 0; }
    qint64 intervalMs() const { return m_intervalMs; }

    static QString summary(const QString& line, qint64 repeats, qint64 spanMs);

private:
    std::optional<QString> closeCount(qint64 nowMs);

    qint64 m_intervalMs;
    QString m_last;
    bool m_any = false;
    qint64 m_repeats = 0;
    qint64 m_since = 0; // when the current count began
};

} // namespace pizarra
