#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace pizarra {

// application/x-www-form-urlencoded of UTF-8 texts, fields in the given order, values as typed.
QByteArray formEncode(const QList<std::pair<QString, QString>>& fields);

// Percent-encodes a text as exactly one URL path segment ("/", "?", "#" included).
QByteArray encodePathSegment(const QString& segment);

} // namespace pizarra
