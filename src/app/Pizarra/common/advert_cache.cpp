#include "advert_cache.h"

AdvertCache::AdvertCache(qint64 budgetBytes, QObject* parent)
    : QObject(parent), m_budget(budgetBytes) {}

std::optional<QByteArray> AdvertCache::find(const QString& url) {
    const auto it = m_files.constFind(url);
    if (it == m_files.cend())
        return std::nullopt;
    m_recent.removeOne(url);
    m_recent.append(url);
    return *it;
}

void AdvertCache::store(const QString& url, const QByteArray& file) {
    if (file.isEmpty() || !listed(url) || file.size() > m_budget)
        return;
    drop(url);
    while (!m_recent.isEmpty() && m_heldBytes + file.size() > m_budget)
        drop(m_recent.constFirst());
    m_files.insert(url, file);
    m_recent.append(url);
    m_heldBytes += file.size();
}

void AdvertCache::setListOf(const QObject* owner, const QStringList& urls) {
    if (urls.isEmpty())
        m_lists.remove(owner);
    else
        m_lists.insert(owner, urls);
    dropUnlisted();
}

void AdvertCache::forget(const QObject* owner) {
    m_lists.remove(owner);
    dropUnlisted();
}

bool AdvertCache::listed(const QString& url) const {
    for (const QStringList& urls : m_lists)
        if (urls.contains(url))
            return true;
    return false;
}

void AdvertCache::drop(const QString& url) {
    const auto it = m_files.constFind(url);
    if (it == m_files.cend())
        return;
    m_heldBytes -= it->size();
    m_files.erase(it);
    m_recent.removeOne(url);
}

void AdvertCache::dropUnlisted() {
    const QList<QString> held = m_recent;
    for (const QString& url : held)
        if (!listed(url))
            drop(url);
}
