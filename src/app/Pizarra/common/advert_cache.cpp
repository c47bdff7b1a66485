/*
 * Keeps fetched picture files within a byte budget and tracks when failed addresses may be tried
 * again. m_files, m_recent and m_heldBytes describe the same set and must change together, which
 * store() and drop() do. An address has to be listed through setListOf() before a file or failure
 * is recorded for it.
 */
#include "advert_cache.h"

#include <algorithm>

AdvertCache::AdvertCache(qint64 budgetBytes, int retryMs, Clock clock, QObject* parent)
    : QObject(parent), m_budget(budgetBytes), m_retryMs(std::max(1, retryMs)),
      m_clock(std::move(clock)) {
    m_elapsed.start();
    if (!m_clock)
        m_clock = [this] { return m_elapsed.elapsed(); };
}

std::optional<QByteArray> AdvertCache::find(const QString& url) {
    const auto it = m_files.constFind(url);
    if (it == m_files.cend())
        return std::nullopt;
    m_recent.removeOne(url);
    m_recent.append(url);
    return *it;
}

void AdvertCache::store(const QString& url, const QByteArray& file) {
    m_failures.remove(url);
    if (file.isEmpty() || !listed(url) || file.size() > m_budget)
        return;
    // The old copy goes first, so its bytes don't count against its replacement.
    drop(url);
    while (!m_recent.isEmpty() && m_heldBytes + file.size() > m_budget)
        drop(m_recent.constFirst());
    m_files.insert(url, file);
    m_recent.append(url);
    m_heldBytes += file.size();
}

void AdvertCache::recordFailure(const QString& url) {
    if (!listed(url))
        return;
    Failure& failure = m_failures[url];
    // With a 600,000 ms period, the fourth failure waits 8 periods (80 minutes); the fifth would
    // wait 16 but is held to 12.
    failure.count = std::min(failure.count + 1, 32);
    // 1, 2, 4, ... retry periods, at most kMaxRetryFactor.
    const qint64 factor =
        std::min<qint64>(qint64(1) << std::min(failure.count - 1, 30), kMaxRetryFactor);
    failure.retryAtMs = m_clock() + factor * m_retryMs;
}

bool AdvertCache::mayFetch(const QString& url) const {
    const auto it = m_failures.constFind(url);
    // A wait that has passed leaves the record, so another failure lengthens the next wait.
    return it == m_failures.cend() || m_clock() >= it->retryAtMs;
}

void AdvertCache::setListOf(pizarra::BoardKind kind, const QStringList& urls) {
    m_lists[static_cast<std::size_t>(kind)] = urls;
    dropUnlisted();
}

bool AdvertCache::listed(const QString& url) const {
    return std::any_of(m_lists.cbegin(), m_lists.cend(),
                       [&url](const QStringList& urls) { return urls.contains(url); });
}

void AdvertCache::drop(const QString& url) {
    const auto it = m_files.constFind(url);
    if (it == m_files.cend())
        return;
    m_heldBytes -= it->size();
    m_files.erase(it);
    // Removed last: url may refer to this very entry, as when store() evicts.
    m_recent.removeOne(url);
}

void AdvertCache::dropUnlisted() {
    // Iterates over a copy because drop() edits m_recent.
    const QList<QString> held = m_recent;
    for (const QString& url : held)
        if (!listed(url))
            drop(url);
    for (auto it = m_failures.begin(); it != m_failures.end();)
        it = listed(it.key()) ? std::next(it) : m_failures.erase(it);
}
