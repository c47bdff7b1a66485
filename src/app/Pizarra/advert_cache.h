#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Decoded advertising images by URL, so that a picture is fetched once for as long as a board's
// advertising list names it, however often the banner shows it again. An image is kept only while
// some board lists its URL, and the cache holds at most a budget of bytes (the least recently shown
// go first). Used on the GUI thread only.
class AdvertCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultBudgetBytes = 8 * 1024 * 1024;

    explicit AdvertCache(qint64 budgetBytes = kDefaultBudgetBytes, QObject* parent = nullptr);

    // The image of url if it is held; it becomes the most recently shown.
    std::optional<QImage> find(const QString& url);
    // Keeps image for url when a board lists url and it fits the budget.
    void store(const QString& url, const QImage& image);

    // The advertising list of owner (a board), replacing its previous one; images that no list
    // names any more are dropped.
    void setListOf(const QObject* owner, const QStringList& urls);
    // owner is gone: as if its list were empty.
    void forget(const QObject* owner);

    qint64 heldBytes() const { return m_heldBytes; }
    bool holds(const QString& url) const { return m_images.contains(url); }

private:
    bool listed(const QString& url) const;
    void drop(const QString& url);
    void dropUnlisted();

    qint64 m_budget;
    qint64 m_heldBytes = 0;
    QHash<const QObject*, QStringList> m_lists;
    QHash<QString, QImage> m_images;
    QList<QString> m_recent; // least recently shown first
};
