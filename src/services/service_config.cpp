#include "service_config.h"

#include "http_client.h"

namespace pizarra {

QString ServiceConfig::validate(const QUrl& url) {
    if (url.isEmpty())
        return QStringLiteral("The service URL is empty.");
    if (!url.isValid())
        return QStringLiteral("The service URL is not a valid URL: %1").arg(url.errorString());
    if (url.isRelative() || url.host().isEmpty())
        return QStringLiteral("The service URL must be absolute, with a scheme and a host.");
    // Paths are appended to the base as text, so a query or fragment would end up in the middle.
    if (url.hasQuery() || url.hasFragment())
        return QStringLiteral("The service URL must not have a query or a fragment.");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return QStringLiteral("The service URL must use https (scheme \"%1\" given).").arg(scheme);
    if (!HttpClient::isAllowedUrl(url))
        return QStringLiteral("Plain http is accepted only for 127.0.0.1, ::1 or localhost; "
                              "use https for \"%1\".")
            .arg(url.host());
    return {};
}

QUrl ServiceConfig::endpoint(const QUrl& base, const QByteArray& encodedPath) {
    QByteArray text = base.toEncoded();
    while (text.endsWith('/'))
        text.chop(1);
    return QUrl::fromEncoded(text + encodedPath, QUrl::StrictMode);
}

} // namespace pizarra
