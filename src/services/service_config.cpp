#include "service_config.h"

#include "http_client.h"

namespace pizarra {

namespace {

// Where the authority of a URL text starts and ends ("scheme://authority/path"), or -1 when it
// has none.
std::pair<qsizetype, qsizetype> authoritySpan(const QString& text) {
    const qsizetype slashes = text.indexOf(QLatin1String("//"));
    if (slashes < 0)
        return {-1, -1};
    const qsizetype start = slashes + 2;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#' &&
           text[end] != u'\\')
        ++end;
    return {start, end};
}

bool hasUserInfoText(const QString& text) {
    const auto [start, end] = authoritySpan(text);
    return start >= 0 && text.lastIndexOf(u'@', end - 1) >= start;
}

} // namespace

QString ServiceConfig::validate(const QUrl& url) {
    if (url.isEmpty())
        return QStringLiteral("The service URL is empty.");
    // Checked first: nothing below may echo the URL's text, which would hold the password.
    if (!url.userInfo().isEmpty() || hasUserInfoText(url.toString(QUrl::FullyEncoded)))
        return QStringLiteral("The service URL must not hold a user name or password.");
    if (!url.isValid()) {
        // QUrl's own text quotes the whole source, user information and all: only its first
        // clause is kept.
        return QStringLiteral("The service URL is not a valid URL: %1")
            .arg(url.errorString().section(QStringLiteral("; source was"), 0, 0));
    }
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

QString ServiceConfig::shown(const QString& given) {
    // Generous on purpose: any text with an "@" loses what precedes it back to the scheme, so
    // that even a URL that does not parse never shows a password.
    const qsizetype at = given.lastIndexOf(u'@');
    if (at < 0)
        return given;
    qsizetype start = given.lastIndexOf(QLatin1String("//"), at);
    if (start >= 0) {
        start += 2;
    } else {
        start = given.indexOf(u':');
        start = start >= 0 && start < at ? start + 1 : 0;
    }
    return given.left(start) + QStringLiteral("***") + given.mid(at);
}

QUrl ServiceConfig::endpoint(const QUrl& base, const QByteArray& encodedPath) {
    QByteArray text = base.toEncoded();
    while (text.endsWith('/'))
        text.chop(1);
    return QUrl::fromEncoded(text + encodedPath, QUrl::StrictMode);
}

} // namespace pizarra
