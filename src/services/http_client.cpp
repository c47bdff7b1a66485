#include "http_client.h"

#include "log_categories.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <memory>

namespace pizarra {

namespace {

bool isLoopbackHost(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
           host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Errors that Qt raises only to reflect the HTTP status of an answer that did arrive.
bool reflectsStatusOnly(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    // A 407 from the server itself: no proxy is configured, so it is the answer's status.
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// Where a request went, for the log: never the path (it may carry the user id) or the query.
QString origin(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                               QUrl::RemoveFragment);
}

// What one request in flight has learnt before it finishes.
struct Flight {
    QString failure; // set when this client gave up on the request (deadline, size cap)
    QString tlsErrors;
    bool finished = false;
};

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

HttpClient::~HttpClient() {
    // The manager deletes its replies after this object is half gone: cut them loose first so
    // that no handler of ours runs against a dying owner.
    const auto replies = m_manager.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

bool HttpClient::isAllowedUrl(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

void HttpClient::addTrustedCa(const QList<QSslCertificate>& certificates) {
    m_extraCa += certificates;
    // Adding authorities to a configuration turns off the on-demand loading of the system roots,
    // so they are named explicitly next to the extra ones.
    m_combinedCa = QSslConfiguration::systemCaCertificates() + m_extraCa;
}

QSslConfiguration HttpClient::sslConfiguration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!m_extraCa.isEmpty())
        config.addCaCertificates(m_combinedCa);
    return config;
}

void HttpClient::get(const QUrl& url, int deadlineMs, QObject* context, Callback done,
                     qint64 maxBody, Hosts hosts) {
    send("GET", url, {}, {}, deadlineMs, context, std::move(done), maxBody, hosts,
         Redirects::SameOrigin);
}

void HttpClient::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                      int deadlineMs, QObject* context, Callback done, qint64 maxBody,
                      Redirects redirects) {
    send("POST", url, body, contentType, deadlineMs, context, std::move(done), maxBody,
         Hosts::Service, redirects);
}

void HttpClient::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                      const QByteArray& contentType, int deadlineMs, QObject* context,
                      Callback done, qint64 maxBody, Hosts hosts, Redirects redirects) {
    const bool hasContext = context != nullptr;
    const QPointer<QObject> guard(context);

    const bool plainHttp = hosts == Hosts::AnyHttp && url.isValid() && !url.host().isEmpty() &&
                           url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
    if (!isAllowedUrl(url) && !plainHttp) {
        const QString reason =
            QStringLiteral("refused by policy: only https, or http on 127.0.0.1, ::1 or "
                           "localhost (%1)")
                .arg(origin(url));
        qCWarning(lcNet).noquote() << reason;
        // Answered from the event loop like any other request, never from inside the call.
        QMetaObject::invokeMethod(
            this,
            [hasContext, guard, done = std::move(done), reason] {
                if (hasContext && !guard)
                    return;
                HttpResult result;
                result.error = reason;
                done(result);
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         redirects == Redirects::None ? QNetworkRequest::ManualRedirectPolicy
                                                      : QNetworkRequest::SameOriginRedirectPolicy);
    // Nothing is carried from one request to the next.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (deadlineMs > 0)
        request.setTransferTimeout(deadlineMs);
    request.setSslConfiguration(sslConfiguration());

    QNetworkReply* reply = nullptr;
    if (verb == "POST") {
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        // With no content type there is no body either: Qt then sends Content-Length: 0 only.
        reply = m_manager.post(request, contentType.isEmpty() ? QByteArray() : body);
    } else {
        reply = m_manager.get(request);
    }

    auto flight = std::make_shared<Flight>();
    const auto giveUp = [reply, flight](const QString& why) {
        if (flight->finished || !flight->failure.isEmpty())
            return;
        flight->failure = why;
        reply->abort();
    };

    if (deadlineMs > 0) {
        // The transfer timeout only measures silence; a server that trickles bytes would
        // otherwise hold the request open for ever.
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        deadline->setTimerType(Qt::PreciseTimer);
        connect(deadline, &QTimer::timeout, this, [giveUp, deadlineMs] {
            giveUp(QStringLiteral("deadline: no complete answer within %1 ms").arg(deadlineMs));
        });
        deadline->start(deadlineMs);
    }

    const QString capText = QStringLiteral("size cap: the answer is larger than %1 bytes");
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, giveUp, maxBody, capText] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBody)
            giveUp(capText.arg(maxBody));
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [giveUp, maxBody, capText](qint64 received, qint64 total) {
                if (received > maxBody || total > maxBody)
                    giveUp(capText.arg(maxBody));
            });
    connect(reply, &QNetworkReply::readyRead, this, [reply, giveUp, maxBody, capText] {
        if (reply->bytesAvailable() > maxBody)
            giveUp(capText.arg(maxBody));
    });
    connect(reply, &QNetworkReply::sslErrors, this, [flight](const QList<QSslError>& errors) {
        // Reported, never ignored: the handshake fails.
        QStringList texts;
        for (const QSslError& error : errors)
            texts << error.errorString();
        flight->tlsErrors = texts.join(QStringLiteral("; "));
    });

    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, flight, hasContext, guard, done = std::move(done), maxBody, capText, url] {
            if (flight->finished)
                return;
            flight->finished = true;
            reply->deleteLater();

            HttpResult result;
            const QNetworkReply::NetworkError error = reply->error();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const bool tlsFailed =
                !flight->tlsErrors.isEmpty() || error == QNetworkReply::SslHandshakeFailedError;

            if (!flight->failure.isEmpty()) {
                result.error = flight->failure;
            } else if (tlsFailed) {
                result.error = QStringLiteral("TLS: %1").arg(
                    flight->tlsErrors.isEmpty() ? reply->errorString() : flight->tlsErrors);
            } else if (error == QNetworkReply::OperationCanceledError) {
                // Qt's own transfer timeout, the only other source of a cancel.
                result.error = QStringLiteral("deadline: nothing received for %1 ms")
                                   .arg(reply->request().transferTimeout());
            } else if (!status.isValid() || !reflectsStatusOnly(error)) {
                result.error = reply->errorString();
            } else {
                result.body = reply->readAll();
                if (result.body.size() > maxBody) {
                    result.body.clear();
                    result.error = capText.arg(maxBody);
                } else {
                    result.ok = true;
                    result.status = status.toInt();
                    result.contentType = reply->rawHeader("Content-Type");
                }
            }

            if (tlsFailed) {
                // Otherwise the manager keeps reusing the failed TLS state for this host.
                m_manager.clearConnectionCache();
            }
            if (!result.ok)
                qCInfo(lcNet).noquote() << "no answer from" << origin(url) << "-" << result.error;

            if (hasContext && !guard)
                return;
            done(result);
        });
}

} // namespace pizarra
