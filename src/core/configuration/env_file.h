#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace pizarra {

// The NAME=value lines of an environment file (the display's service.env), read the way its
// launcher reads them: blanks around the name, the "=" and the value do not count, one pair of
// quotes around the value is removed, and the last line of a name wins. Comments and lines that
// are not assignments are skipped; the file is read, never run.
QHash<QString, QString> parseEnvFile(const QByteArray& text);

} // namespace pizarra
