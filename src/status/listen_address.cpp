/*
 * Turns ADDRESS:PORT text into a host without brackets, a port and a loopback flag, with no name
 * lookup. The error pointer must not be null; it is written only on failure.
 */
#include "listen_address.h"

#include <QHostAddress>

namespace pizarra {

std::optional<ListenAddress> parseListenAddress(const QString& text, QString* error) {
    // The last colon, since IPv6 has its own: "[::1]:9464" splits at 5 into "[::1]" and "9464".
    const qsizetype colon = text.lastIndexOf(u':');
    QString host = colon > 0 ? text.left(colon) : QString();
    const QString portText = colon > 0 ? text.mid(colon + 1) : QString();
    bool number = false;
    const int port = portText.toInt(&number);
    // The upper bound keeps the cast to quint16 below lossless.
    if (host.isEmpty() || !number || port < 1 || port > 65535 || portText.startsWith(u'+')) {
        *error =
            QStringLiteral("\"%1\" is not ADDRESS:PORT (for example 127.0.0.1:9464)").arg(text);
        return std::nullopt;
    }
    const bool bracketed = host.startsWith(u'[') && host.endsWith(u']');
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    ListenAddress out;
    out.port = static_cast<quint16>(port);
    if (host == u"localhost") {
        out.host = host;
        out.loopback = true;
        return out;
    }
    const QHostAddress address(host);
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (address.isNull() || host.contains(u'%') || v6 != bracketed) {
        *error = QStringLiteral("\"%1\" is not a numeric address or localhost (an IPv6 address "
                                "goes in brackets: [::1]:9464)")
                     .arg(host);
        return std::nullopt;
    }
    out.host = address.toString();
    out.loopback = address.isLoopback();
    return out;
}

} // namespace pizarra
