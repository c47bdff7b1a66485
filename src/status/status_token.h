#pragma once

#include <QByteArray>
#include <QString>

namespace pizarra {

struct TokenFile {
    QByteArray token; // empty when refused
    QString error;    // why it was refused
};

// Reads the status endpoint's bearer token: the file's first line, at least 16 characters,
// from a file that only its owner may read or write (as ssh wants its keys). Never logs it.
TokenFile readTokenFile(const QString& path);

} // namespace pizarra
