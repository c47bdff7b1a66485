#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Advertising pictures by URL, as fetched, so that a picture is fetched once for as long as a
// board's advertising list names it, however often the banner shows it again. The file is kept, not
// its decoded pixels: the banner shows one picture at a time, and a decoded banner-sized picture
// costs ten times its file. A picture is kept only while some board lists its URL, and the cache
// holds at most a budget of bytes (the least recently shown go first). Used on the GUI thread only.
class AdvertCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultBudgetBytes = 8 * 1024 * 1024;

    explicit AdvertCache(qint64 budgetBytes = kDefaultBudgetBytes, QObject* parent = nullptr);

    // The picture file of url if it is held; it becomes the most recently shown.
    std::optional<QByteArray> find(const QString& url);
    // Keeps the picture file of url (one that decodes) when a board lists url and it fits the
    // budget.
    void store(const QString& url, const QByteArray& file);

    // The advertising list of owner (a board), replacing its previous one; images that no list
    // names any more are dropped.
    void setListOf(const QObject* owner, const QStringList& urls);
    // owner is gone: as if its list were empty.
    void forget(const QObject* owner);

    qint64 heldBytes() const { return m_heldBytes; }
    bool holds(const QString& url) const { return m_files.contains(url); }

private:
    bool listed(const QString& url) const;
    void drop(const QString& url);
    void dropUnlisted();

    qint64 m_budget;
    qint64 m_heldBytes = 0;
    QHash<const QObject*, QStringList> m_lists;
    QHash<QString, QByteArray> m_files;
    QList<QString> m_recent; // least recently shown first
};
