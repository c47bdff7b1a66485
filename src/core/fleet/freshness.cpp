/*
 * Keeps the fetch history of a board and words the mark that tells how old its results are. Each
 * FetchReport goes through Freshness::record, which counts its outcome, adds its duration to the
 * histogram and then updates either the fresh side or the failure side. The histogram stores each
 * duration in one bucket at most and sums the buckets only when cumulative is asked.
 */
#include "freshness.h"

#include "periods.h"

#include <algorithm>

namespace pizarra {

// Periods{} holds the unscaled defaults, so 25000 ms must appear as exactly 25 in kBounds;
// changing the deadline alone stops the build.
static_assert(std::find(DurationHistogram::kBounds.begin(), DurationHistogram::kBounds.end(),
                        Periods{}.fetchDeadlineMs / 1000.0) != DurationHistogram::kBounds.end(),
              "a fetch that ran into its deadline has a bucket of its own");

const char* fetchOutcomeName(FetchOutcome outcome) {
    switch (outcome) {
    case FetchOutcome::Fresh:
        return "fresh";
    case FetchOutcome::Status:
        return "status";
    case FetchOutcome::Deadline:
        return "deadline";
    case FetchOutcome::ConnectionRefused:
        return "connection_refused";
    case FetchOutcome::Tls:
        return "tls";
    case FetchOutcome::Undecodable:
        return "undecodable";
    case FetchOutcome::Unreadable:
        return "unreadable";
    case FetchOutcome::Network:
        return "network";
    }
    return "network";
}

void DurationHistogram::add(double seconds) {
    // A negative or NaN duration (a clock that stepped) counts as an instant fetch.
    if (!(seconds >= 0))
        seconds = 0;
    ++m_count;
    m_sum += seconds;
    // The first bound not below the duration is taken, so 25 s lands in the 25 bucket and 25.2 s
    // in the 30 bucket. A duration of 31 s fits no bucket and shows only in the count and the sum.
    const auto bucket = std::lower_bound(kBounds.begin(), kBounds.end(), seconds);
    if (bucket != kBounds.end())
        ++m_buckets[static_cast<std::size_t>(bucket - kBounds.begin())];
}

quint64 DurationHistogram::cumulative(std::size_t i) const {
    quint64 total = 0;
    for (std::size_t b = 0; b <= i && b < m_buckets.size(); ++b)
        total += m_buckets[b];
    return total;
}

void Freshness::record(const FetchReport& report) {
    ++m_counts[static_cast<int>(report.outcome)];
    m_durations.add(report.durationSeconds);
    if (report.outcome == FetchOutcome::Fresh) {
        // Answers may come back out of order: the newest fresh time is kept.
        m_lastFreshMs = std::max(m_lastFreshMs.value_or(report.finishedAtMs), report.finishedAtMs);
        // Only the run of failures ends here; the time and reason of the last failure stay
        // readable after a recovery.
        m_consecutiveFailures = 0;
        return;
    }
    ++m_consecutiveFailures;
    m_lastFailureMs = report.finishedAtMs;
    m_lastFailureReason = report.outcome == FetchOutcome::Status
                              ? QStringLiteral("status %1").arg(report.status)
                              : QString::fromLatin1(fetchOutcomeName(report.outcome));
}

quint64 Freshness::fetches() const {
    quint64 total = 0;
    for (const quint64 n : m_counts)
        total += n;
    return total;
}

QString staleMarkText(const std::optional<QDateTime>& lastFresh, const QDateTime& now,
                      qint64 staleAfterMs) {
    if (staleAfterMs <= 0 || !lastFresh || !lastFresh->isValid())
        return {};
    // With staleAfterMs at 600000 and fresh results at 14:05:00, the text is empty at 14:14:59 and
    // "Actualizado 14:05" from 14:15:00. A now earlier than lastFresh gives a negative distance,
    // hence no mark.
    if (lastFresh->msecsTo(now) < staleAfterMs)
        return {};
    return QStringLiteral("Actualizado ") + lastFresh->toString(QStringLiteral("HH:mm"));
}

} // namespace pizarra
