#pragma once

#include "freshness.h"
#include "http_client.h"
#include "results_document.h"

#include <QObject>
#include <QUrl>

#include <functional>

namespace pizarra {

// Fetches the results document for one board. Fetches overlap freely; an answer to an older
// request never replaces what a newer one already delivered, and an answer that arrives after the
// feed is destroyed is dropped.
class ResultsFeed : public QObject {
    Q_OBJECT
public:
    // fetchDeadlineMs: no fetch outlives it, so requests to a hung service never pile up.
    ResultsFeed(HttpClient& http, QUrl baseUrl, BoardKind kind, int fetchDeadlineMs,
                QObject* parent = nullptr);

    // GET /resultados/; returns at once. On status 200 with a readable document, emits
    // partsReceived once (parts.error tells what was refused). Every fetch then emits fetchEnded,
    // whatever its outcome.
    void fetchData();

    QUrl baseUrl() const { return m_baseUrl; }

signals:
    void partsReceived(const pizarra::DocumentParts& parts);
    // Every fetch that ends, however it ends (an answer dropped for a newer one included).
    void fetchSettled(const pizarra::FetchReport& report);

private:
    void settle(FetchOutcome outcome, int status, qint64 elapsedMs);

    HttpClient& m_http;
    QUrl m_baseUrl;
    BoardKind m_kind;
    int m_fetchDeadlineMs;
    quint64 m_nextSequence = 1;
    quint64 m_lastDelivered = 0;
};

} // namespace pizarra
