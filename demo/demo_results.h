#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace pizarra::demo {

// One number of an animal lottery with the name its picture shows.
struct CatalogAnimal {
    QString number;
    QString name;
};

// Numbers of every lottery of the picture table, by lottery name, in catalog order.
using AnimalCatalog = QHash<QString, QList<CatalogAnimal>>;

inline constexpr auto kCatalogResource = ":/assets/catalog.json";

// Reads the shipped catalog. Numbers whose name could not travel in a row ("-" splits rows and
// ":" ends the name) are left out, so every drawn row stays readable.
std::optional<AnimalCatalog> loadAnimalCatalog(const QString& path, QString* error);

// The first and the last draw of the whole day, over every lottery the service sends.
QTime firstDrawOfDay();
QTime lastDrawOfDay();

// "09:00 AM": the time form every row and table of the document uses.
QString drawTimeText(QTime time);

// The results document at the moment now: draws at or before now are drawn, later ones pending.
// The same moment always gives the same results.
QByteArray buildResultsDocument(const QDateTime& now, const QUrl& baseUrl, int bannerCount,
                                const AnimalCatalog& catalog);

} // namespace pizarra::demo
