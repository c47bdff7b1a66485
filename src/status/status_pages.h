#pragma once

#include "listen_address.h"

#include <QByteArray>
#include <QString>

namespace pizarra {

// What the status endpoint serves. Called on the endpoint's own threads; the board's side
// (StatusSource) answers from what the GUI thread last published.
class StatusPages {
public:
    virtual QByteArray metrics() const = 0;    // Prometheus text
    virtual QByteArray statusJson() const = 0; // the same figures as JSON
    // The window as it shows now, as PNG bytes; empty when it cannot be had (see StatusSource).
    virtual QByteArray grabPng() = 0;
    // Wakes every waiting grab and refuses later ones.
    virtual void cancelGrabs() = 0;

protected:
    ~StatusPages() = default;
};

// A serving endpoint: it stops, and joins its threads, when deleted.
class StatusServer {
public:
    virtual ~StatusServer() = default;
};

// The endpoint's module (see program_module.h) has one entry: an endpoint serving pages at
// address, which must outlive it, or null with why in *error. The caller owns it. token: empty,
// or what every request must carry as its bearer token.
using StartStatusServer = StatusServer* (*)(StatusPages& pages, const QByteArray& token,
                                            const ListenAddress& address, QString* error);
inline constexpr auto kStartStatusServerSymbol = "pizarra_start_status_endpoint";

} // namespace pizarra
