/*
 * Decides what to write for each arriving log line, holding back repeats of the last one and
 * reporting their number. take handles arriving lines and due handles silence; both end a count
 * through closeCount, which resets it, so no repeat is reported twice. Callers must pass times
 * from the same clock to both.
 */
#include "repeated_lines.h"

namespace pizarra {

QString RepeatedLines::summary(const QString& line, qint64 repeats, qint64 spanMs) {
    return QStringLiteral("%1 [repeated %2 more time%3 in %4 s]")
        .arg(line)
        .arg(repeats)
        .arg(repeats == 1 ? QString() : QStringLiteral("s"))
        .arg((spanMs + 999) / 1000);
}

std::optional<QString> RepeatedLines::closeCount(qint64 nowMs) {
    if (m_repeats == 0)
        return std::nullopt;
    QString text = summary(m_last, m_repeats, nowMs - m_since);
    m_repeats = 0;
    m_since = nowMs;
    return text;
}

std::vector<QString> RepeatedLines::take(const QString& line, qint64 nowMs) {
    std::vector<QString> out;
    // m_any tells an empty first line from the empty m_last of a new object, so that line is
    // written and not counted as a repeat.
    if (m_any && line == m_last) {
        // The interval runs from the first repeat, not from the written line: with 10000 ms and
        // repeats at 3000, 5000 and 13000, the third closes the count as 3 more times in 10 s.
        if (m_repeats == 0)
            m_since = nowMs;
        ++m_repeats;
        if (nowMs - m_since >= m_intervalMs) {
            if (auto text = closeCount(nowMs))
                out.push_back(std::move(*text));
        }
        return out;
    }
    // The old count must be closed before m_last changes, because its summary quotes m_last.
    if (auto text = closeCount(nowMs))
        out.push_back(std::move(*text));
    out.push_back(line);
    m_last = line;
    m_any = true;
    m_since = nowMs;
    return out;
}

std::optional<QString> RepeatedLines::due(qint64 nowMs) {
    if (m_repeats == 0 || nowMs - m_since < m_intervalMs)
        return std::nullopt;
    return closeCount(nowMs);
}

} // namespace pizarra
