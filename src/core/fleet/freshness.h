#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace pizarra {

// How one fetch of the results document ended.
enum class FetchOutcome {
    Fresh,             // status 200 with a readable document for the board
    Status,            // an answer with another status
    Deadline,          // no complete answer in time
    ConnectionRefused, // nothing listens at the service's address
    Tls,               // the TLS handshake or the certificate failed
    Undecodable,       // the body could not be decompressed or decoded
    Unreadable,        // a 200 whose document (or the board's part of it) is not readable
    Network,           // any other failure on the way (host not found, reset, size cap...)
};
inline constexpr int kFetchOutcomeCount = 8;

// The outcome's name in metrics and in the status document.
const char* fetchOutcomeName(FetchOutcome outcome);

// One finished fetch as the feed reports it.
struct FetchReport {
    FetchOutcome outcome = FetchOutcome::Network;
    int status = 0;          // the HTTP status when there was an answer
    qint64 finishedAtMs = 0; // wall clock, ms since the epoch
    double durationSeconds = 0;
};

// Fetch durations in cumulative buckets, the way a Prometheus histogram counts them.
class DurationHistogram {
public:
    // Up to the fetch deadline (25 s) and past it: a fetch that ran into the deadline is told
    // from a slow one.
    static constexpr std::array<double, 12> kBounds{0.05, 0.1, 0.25, 0.5, 1,  2.5,
                                                    5,    10,  15,   20,  25, 30};

    void add(double seconds);
    // Observations at or below kBounds[i].
    quint64 cumulative(std::size_t i) const;
    quint64 count() const { return m_count; }
    double sum() const { return m_sum; }

private:
    std::array<quint64, kBounds.size()> m_buckets{}; // not cumulative
    quint64 m_count = 0;
    double m_sum = 0;
};

// What one board knows about the freshness of what it shows. Kept as data only: nothing on the
// board reads it unless the data-age mark is on.
class Freshness {
public:
    void record(const FetchReport& report);

    std::optional<qint64> lastFreshMs() const { return m_lastFreshMs; }
    std::optional<qint64> lastFailureMs() const { return m_lastFailureMs; }
    // Why the last failure failed, e.g. "status 503" or "deadline"; empty before any failure.
    QString lastFailureReason() const { return m_lastFailureReason; }
    int consecutiveFailures() const { return m_consecutiveFailures; }
    quint64 count(FetchOutcome outcome) const { return m_counts[static_cast<int>(outcome)]; }
    quint64 fetches() const;
    const DurationHistogram& durations() const { return m_durations; }

private:
    std::optional<qint64> m_lastFreshMs;
    std::optional<qint64> m_lastFailureMs;
    QString m_lastFailureReason;
    int m_consecutiveFailures = 0;
    std::array<quint64, kFetchOutcomeCount> m_counts{};
    DurationHistogram m_durations;
};

// The board's data-age mark: "Actualizado HH:MM" (the time of lastFresh, in its own time zone)
// once now is staleAfterMs or more past it; empty before that, without fresh results, or when
// the mark is off (staleAfterMs <= 0).
QString staleMarkText(const std::optional<QDateTime>& lastFresh, const QDateTime& now,
                      qint64 staleAfterMs);

} // namespace pizarra
