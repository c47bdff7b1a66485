/*
 * Asks the service for the results document and turns each answer into a report plus, when it can
 * be read, parts for the board. A fetch takes a sequence number, and its callback runs the answer
 * through checks in order: transport, HTTP status, JSON, then age against the last delivered
 * number. Each exit passes through settle() exactly once, so listeners get one report per
 * completed callback.
 */
#include "results_feed.h"

#include "answer_text.h"
#include "log_categories.h"
#include "service_config.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace pizarra {

namespace {

FetchOutcome failureOutcome(HttpResult::Failure failure) {
    switch (failure) {
    case HttpResult::Failure::Deadline:
        return FetchOutcome::Deadline;
    case HttpResult::Failure::ConnectionRefused:
        return FetchOutcome::ConnectionRefused;
    case HttpResult::Failure::Tls:
        return FetchOutcome::Tls;
    case HttpResult::Failure::Undecodable:
        return FetchOutcome::Undecodable;
    // With no default case, a compiler that checks enum switches can point out a new Failure kind;
    // these two fall through to Network.
    case HttpResult::Failure::None:
    case HttpResult::Failure::Other:
        break;
    }
    return FetchOutcome::Network;
}

} // namespace

ResultsFeed::ResultsFeed(HttpClient& http, QUrl baseUrl, BoardKind kind, int fetchDeadlineMs,
                         QObject* parent)
    : QObject(parent), m_http(http), m_baseUrl(std::move(baseUrl)), m_kind(kind),
      m_fetchDeadlineMs(fetchDeadlineMs) {}

void ResultsFeed::fetchData() {
    // Numbered when asked, not when answered, so overlapping fetches can be ordered. Numbers start
    // at 1, leaving 0 in m_lastDelivered to mean nothing delivered yet.
    const quint64 sequence = m_nextSequence++;
    const QUrl url = ServiceConfig::endpoint(m_baseUrl, "/resultados/");
    QElapsedTimer started;
    started.start();
    // Passing this as the context keeps the callback from running on a destroyed feed. The timer
    // is captured by value, already started.
    m_http.get(url, m_fetchDeadlineMs, this, [this, sequence, started](const HttpResult& r) {
        const qint64 elapsedMs = started.elapsed();
        if (!r.ok) {
            qCWarning(lcFeed).noquote() << "fetch" << sequence << "got no answer:" << r.error;
            // Status 0 stands for no HTTP answer.
            settle(failureOutcome(r.failure), 0, elapsedMs);
            return;
        }
        if (r.status != 200) {
            qCDebug(lcFeed) << "fetch" << sequence << "answered with status" << r.status;
            settle(FetchOutcome::Status, r.status, elapsedMs);
            return;
        }
        JsonLimits limits;
        limits.maxTextBytes = kMaxBoardTextBytes;
        const JsonAnswer answer = readJsonObjectAnswer(r.body, r.contentType, limits);
        if (!answer.value) {
            qCWarning(lcFeed).noquote() << "fetch" << sequence << "unreadable:" << answer.error;
            settle(FetchOutcome::Unreadable, r.status, elapsedMs);
            return;
        }
        // The board never goes back to older results than those it already shows.
        if (sequence < m_lastDelivered) {
            qCDebug(lcFeed) << "fetch" << sequence << "dropped: fetch" << m_lastDelivered
                            << "was answered first";
            // With fetch 5 delivered, a late answer to fetch 4 ends here: still reported Fresh,
            // but without emitting parts.
            settle(FetchOutcome::Fresh, r.status, elapsedMs);
            return;
        }
        const DocumentParts parts = splitDocument(*answer.value, m_kind);
        if (!parts.error.isEmpty())
            qCWarning(lcFeed).noquote() << "fetch" << sequence << "refused:" << parts.error;
        // Only an answer that changes the board counts as delivered.
        if (parts.publicidad)
            m_lastDelivered = sequence;
        // Told before the board takes the parts, so that whoever reads freshness while the
        // board rebuilds already sees these results as fresh.
        settle(parts.boardPart ? FetchOutcome::Fresh : FetchOutcome::Unreadable, r.status,
               elapsedMs);
        // Emitted for refused documents too, so receivers must look at parts.error.
        emit partsReceived(parts);
    });
}

void ResultsFeed::settle(FetchOutcome outcome, int status, qint64 elapsedMs) {
    // The end time is wall-clock; the duration becomes seconds, 1500 ms giving 1.5.
    emit fetchSettled(FetchReport{outcome, status, QDateTime::currentMSecsSinceEpoch(),
                                  static_cast<double>(elapsedMs) / 1000.0});
}

} // namespace pizarra
