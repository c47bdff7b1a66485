#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace pizarra {

// Rules for the results service base URL.
struct ServiceConfig {
    // Checks a base URL given by the operator: an absolute https URL, or http on a loopback host.
    // Returns an empty string when usable, else the reason.
    // A URL carrying a user name or password is refused: the board signs in with the operator's
    // credentials, never with credentials written into its configuration.
    static QString validate(const QUrl& url);
    // The URL text as it may appear in a message or the log: anything that could be a user name
    // or password (what lies between "//" and the last "@" of the authority) is hidden.
    static QString shown(const QString& given);
    // The base URL followed by an already percent-encoded path ("/api/signin"); trailing
    // slashes of the base are dropped first so that the two never give "//".
    static QUrl endpoint(const QUrl& base, const QByteArray& encodedPath);
};

} // namespace pizarra
