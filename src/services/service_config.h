#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace pizarra {

// Rules for the results service base URL.
struct ServiceConfig {
    // Checks a base URL given by the operator: an absolute https URL, or http on a loopback host.
    // Returns an empty string when usable, else the reason.
    static QString validate(const QUrl& url);
    // The base URL followed by an already percent-encoded path ("/api/signin"); trailing
    // slashes of the base are dropped first so that the two never give "//".
    static QUrl endpoint(const QUrl& base, const QByteArray& encodedPath);
};

} // namespace pizarra
