#pragma once

#include <QString>

#include <optional>

namespace pizarra {

// Where the status endpoint listens.
struct ListenAddress {
    QString host; // a literal IPv4 or IPv6 address, or "localhost"
    quint16 port = 0;
    bool loopback = false;
};

// "127.0.0.1:9464", "[::1]:9464", "localhost:9464", "0.0.0.0:9464". Host names other than
// localhost are refused: what a name resolves to can change under a running board.
std::optional<ListenAddress> parseListenAddress(const QString& text, QString* error);

} // namespace pizarra
