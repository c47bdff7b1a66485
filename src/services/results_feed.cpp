/*
 * Requests the results document and passes its parts on by signal. Each fetch carries a sequence
 * number from request to answer, and an answer must pass the checks on transport, status, JSON and
 * age, in that order, before it is split and emitted.
 */
#include "results_feed.h"

#include "answer_text.h"
#include "log_categories.h"
#include "service_config.h"

namespace pizarra {

ResultsFeed::ResultsFeed(HttpClient& http, QUrl baseUrl, BoardKind kind, int fetchDeadlineMs,
                         QObject* parent)
    : QObject(parent), m_http(http), m_baseUrl(std::move(baseUrl)), m_kind(kind),
      m_fetchDeadlineMs(fetchDeadlineMs) {}

void ResultsFeed::fetchData() {
    // Numbered when sent, not when answered, so that receive() can tell which request is older.
    const quint64 sequence = m_nextSequence++;
    const QUrl url = ServiceConfig::endpoint(m_baseUrl, "/resultados/");
    m_http.get(url, m_fetchDeadlineMs, this, [this, sequence](const HttpResult& r) {
        receive(sequence, r);
        emit fetchEnded();
    });
}

// If fetches 1 and 2 overlap and 2 delivers first, m_lastDelivered is 2 and the late answer 1 is
// dropped. Had 2 come without publicidad, m_lastDelivered would still be 0 and answer 1 would be
// accepted.
void ResultsFeed::receive(quint64 sequence, const HttpResult& r) {
    if (!r.ok) {
        qCWarning(lcFeed).noquote() << "fetch" << sequence << "got no answer:" << r.error;
        return;
    }
    if (r.status != 200) {
        qCDebug(lcFeed) << "fetch" << sequence << "answered with status" << r.status;
        return;
    }
    const JsonAnswer answer = readJsonObjectAnswer(r.body, r.contentType);
    if (!answer.value) {
        qCWarning(lcFeed).noquote() << "fetch" << sequence << "unreadable:" << answer.error;
        return;
    }
    // The board never goes back to older results than those it already shows.
    if (sequence < m_lastDelivered) {
        qCDebug(lcFeed) << "fetch" << sequence << "dropped: fetch" << m_lastDelivered
                        << "was answered first";
        return;
    }
    const DocumentParts parts = splitDocument(*answer.value, m_kind);
    // A refusal does not end the work here: the parts are still emitted, with their error, for the
    // receiver to judge.
    if (!parts.error.isEmpty())
        qCWarning(lcFeed).noquote() << "fetch" << sequence << "refused:" << parts.error;
    // Only an answer that changes the board counts as delivered.
    if (parts.publicidad)
        m_lastDelivered = sequence;
    emit partsReceived(parts);
}

} // namespace pizarra
