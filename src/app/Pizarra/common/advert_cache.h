#pragma once

#include "results_document.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// Advertising pictures by URL, as fetched, so that a picture is fetched once for as long as a
// board lists its URL, however often the banner shows it again. The file is kept, not its decoded
// pixels: the banner shows one picture at a time, and a decoded banner-sized picture costs ten
// times its file. A picture is kept only while a board's latest list names it, and the cache holds
// at most a budget of bytes (the least recently shown go first). The lists are kept by board kind,
// not by board: in the both-boards view each board is made anew every time it slides in, and the
// list of the one that slid out still counts until its next board brings a new one.
//
// A picture that could not be had (no answer, an error status, not a picture, too large) is not
// asked for again at once: the first failure waits the retry period, each next one twice as long
// (at most kMaxRetryFactor times the period). Its turns stay blank meanwhile. Used on the GUI
// thread only.
class AdvertCache : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultBudgetBytes = 8 * 1024 * 1024;
    static constexpr int kMaxRetryFactor = 12;
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    explicit AdvertCache(qint64 budgetBytes = kDefaultBudgetBytes, int retryMs = 600'000,
                         Clock clock = {}, QObject* parent = nullptr);

    // The picture file of url if it is held; it becomes the most recently shown.
    std::optional<QByteArray> find(const QString& url);
    // Keeps the picture file of url (one that decodes) when a board lists url and it fits the
    // budget; a failure it had is forgotten.
    void store(const QString& url, const QByteArray& file);

    // Fetching url failed: it waits its back-off before it is fetched again.
    void recordFailure(const QString& url);
    // False while url waits after a failure.
    bool mayFetch(const QString& url) const;

    // The advertising list of the boards of kind, replacing their previous one; pictures and
    // failures that no list names any more are dropped.
    void setListOf(pizarra::BoardKind kind, const QStringList& urls);

    qint64 heldBytes() const { return m_heldBytes; }
    bool holds(const QString& url) const { return m_files.contains(url); }

private:
    struct Failure {
        int count = 0;
        qint64 retryAtMs = 0;
    };

    bool listed(const QString& url) const;
    void drop(const QString& url);
    void dropUnlisted();

    qint64 m_budget;
    int m_retryMs;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    qint64 m_heldBytes = 0;
    std::array<QStringList, 2> m_lists; // by BoardKind
    QHash<QString, QByteArray> m_files;
    QList<QString> m_recent; // least recently shown first
    QHash<QString, Failure> m_failures;
};
