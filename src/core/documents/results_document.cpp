/*
 * Splits a results document into the parts a board takes over, and picks usable image URLs out of
 * its publicidad list. splitDocument takes publicidad first, then the board part, and stops at the
 * first part it refuses, so a set error can come with a filled publicidad. bannerUrls passes each
 * element through bannerUrl, so both apply the same tests.
 */
#include "results_document.h"

#include <QUrl>

namespace pizarra {

DocumentParts splitDocument(const Json& document, BoardKind kind) {
    DocumentParts parts;
    if (!document.is_object()) {
        parts.error = QStringLiteral("results document is not an object");
        return parts;
    }
    const auto publicidad = document.find("publicidad");
    if (publicidad == document.end() || !publicidad->is_array()) {
        parts.error = QStringLiteral("\"publicidad\" is missing or not an array");
        return parts;
    }
    parts.publicidad = *publicidad;

    // The kind fixes both the key and the expected shape: for Loteria, an object under "loteria"
    // is refused.
    const bool animalitos = kind == BoardKind::Animalitos;
    const char* key = animalitos ? "animalitos" : "loteria";
    const auto board = document.find(key);
    const bool valid =
        board != document.end() && (animalitos ? board->is_object() : board->is_array());
    if (!valid) {
        parts.error = animalitos ? QStringLiteral("\"animalitos\" is missing or not an object")
                                 : QStringLiteral("\"loteria\" is missing or not an array");
        return parts;
    }
    parts.boardPart = *board;
    return parts;
}

QString bannerUrl(const Json& publicidad, qint64 index) {
    if (!publicidad.is_array() || index < 0 || quint64(index) >= publicidad.size())
        return {};
    const Json& element = publicidad[std::size_t(index)];
    if (!element.is_string())
        return {};
    const QUrl url(toQString(element.get_ref<const std::string&>()), QUrl::TolerantMode);
    // QUrl gives the scheme in lower case, so an address typed with HTTP in capitals still passes.
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

QStringList bannerUrls(const Json& publicidad) {
    QStringList urls;
    const qint64 count = publicidad.is_array() ? static_cast<qint64>(publicidad.size()) : 0;
    for (qint64 i = 0; i < count; ++i) {
        const QString url = bannerUrl(publicidad, i);
        // Refused elements are dropped, so positions can differ from those in publicidad: a number
        // followed by a good URL gives that URL at position 0.
        if (!url.isEmpty())
            urls.append(url);
    }
    return urls;
}

} // namespace pizarra
