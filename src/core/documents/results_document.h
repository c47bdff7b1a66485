#pragma once

#include "json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pizarra {

enum class BoardKind { Animalitos, Loteria };

// What one stored fetch changes on a board. "publicidad" is taken first: when it is valid but
// the board part is not, publicidad is still replaced and the board part is kept.
struct DocumentParts {
    std::optional<Json> publicidad; // an array when set
    std::optional<Json> boardPart;  // an object (Animalitos) or an array (Loteria) when set
    QString error;                  // non-empty when a part was refused
};

DocumentParts splitDocument(const Json& document, BoardKind kind);

// The banner's image URL for publicidad at index: empty (show the product logo) when the list is
// empty, the index is out of range, the element is not a text, or it is not an http(s) URL.
QString bannerUrl(const Json& publicidad, qint64 index);

// Every URL the banner can show from publicidad, as bannerUrl gives them, in list order.
QStringList bannerUrls(const Json& publicidad);

} // namespace pizarra
