#include "http_client.h"

#include "freed_memory.h"
#include "log_categories.h"
#include "reply_outcome.h"

#include <QAuthenticator>
#include <QMetaObject>
#include <QNetworkProxy>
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

// Where a request went, for the log: never the path (it may carry the user id) or the query.
QString origin(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                               QUrl::RemoveFragment);
}

// What one request in flight has learnt before it finishes.
struct Flight {
    QString failure; // set when this client gave up on the request (deadline, size cap)
    QString tlsErrors;
    // The body as read so far, in the pieces it came in: a refused answer never grows one large
    // block that the allocator would keep after it is freed.
    QByteArrayList pieces;
    qint64 received = 0;
    bool finished = false;
    bool deadlinePassed = false; // the failure above is the absolute deadline

    void dropBody() {
        pieces = QByteArrayList();
        received = 0;
    }
};

// Why a request that ran out of time failed, with what had come of its answer by then: a trickling
// answer is told apart from a silent one.
QString deadlineText(int deadlineMs, qint64 received) {
    const QString got = received > 0 ? QStringLiteral("%1 bytes received").arg(received)
                                     : QStringLiteral("nothing received");
    return QStringLiteral("deadline: no complete answer within %1 ms (%2)")
        .arg(deadlineMs)
        .arg(got);
}

// Qt stops reading from the socket while this much is waiting to be read; with the body read
// as it arrives, at most the cap plus this is ever held for one request.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// Moves what the reply holds into the flight, a piece at a time: a compressed answer may
// inflate to far more than was received. False once the body passes maxBody.
bool drain(QNetworkReply* reply, Flight& flight, qint64 maxBody) {
    while (true) {
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return true;
        // Sized by what is there: read() allocates what it is asked for, whatever it gets.
        const qint64 room = maxBody - flight.received;
        const QByteArray piece =
            reply->read(qBound<qint64>(1, qMin(available, room + 1), kReadBufferBytes));
        if (piece.isEmpty())
            return true;
        if (piece.size() > room) {
            flight.dropBody();
            return false;
        }
        flight.received += piece.size();
        // Small pieces (a trickling server) join the last one rather than each holding a block.
        if (!flight.pieces.isEmpty() && flight.pieces.last().size() < kReadBufferBytes)
            flight.pieces.last() += piece;
        else
            flight.pieces.append(piece);
    }
}

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {
    // A challenge is never answered: the service's sign-in is a form, and credentials of any
    // origin (a URL, a cache, a proxy setting) must not leave the display. Left unanswered, the
    // request ends with the challenge's own status as its answer.
    connect(&m_manager, &QNetworkAccessManager::authenticationRequired, this,
            [](QNetworkReply* reply, QAuthenticator*) {
                qCInfo(lcNet).noquote()
                    << origin(reply->url()) << "asked for credentials; none are given";
            });
    connect(&m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [](const QNetworkProxy& proxy, QAuthenticator*) {
                qCInfo(lcNet).noquote()
                    << "the proxy" << proxy.hostName() << "asked for credentials; none are given";
            });
}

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
    // so they are named explicitly next to the extra ones. Reading them parses the whole system
    // store: once per client.
    if (m_systemCa.isEmpty())
        m_systemCa = QSslConfiguration::systemCaCertificates();
    m_combinedCa = m_systemCa + m_extraCa;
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
                result.failure = HttpResult::Failure::Other;
                done(result);
            },
            Qt::QueuedConnection);
        return;
    }

    // User information in a URL would be offered to the server (and cached for the host):
    // requests go without it.
    QUrl target = url;
    target.setUserInfo(QString());
    QNetworkRequest request(target);
    // Nor are credentials cached by anyone else reused.
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         redirects == Redirects::None ? QNetworkRequest::ManualRedirectPolicy
                                                      : QNetworkRequest::SameOriginRedirectPolicy);
    // Nothing is carried from one request to the next.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (deadlineMs > 0)
        request.setTransferTimeout(deadlineMs);
    // Plain http needs no TLS settings, and asking for them loads the TLS stack.
    if (target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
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
    // Set before the event loop runs, so before any byte of the body is read.
    reply->setReadBufferSize(kReadBufferBytes);

    auto flight = std::make_shared<Flight>();
    const auto giveUp = [reply, flight](const QString& why) {
        if (flight->finished || !flight->failure.isEmpty())
            return;
        flight->failure = why;
        // Nothing of a refused answer is kept a moment longer than needed.
        flight->dropBody();
        reply->abort();
    };

    if (deadlineMs > 0) {
        // The transfer timeout only measures silence; a server that trickles bytes would
        // otherwise hold the request open for ever.
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        deadline->setTimerType(Qt::PreciseTimer);
        connect(deadline, &QTimer::timeout, this, [giveUp, flight, deadlineMs] {
            if (flight->failure.isEmpty())
                flight->deadlinePassed = true;
            giveUp(deadlineText(deadlineMs, flight->received));
        });
        deadline->start(deadlineMs);
    }

    const QString capText = QStringLiteral("size cap: the answer is larger than %1 bytes");
    // A body longer than it says is refused before it is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, giveUp, maxBody, capText] {
        // Told again now that Qt's network thread surely holds the reply: the first telling can
        // reach it before the reply exists there, and the whole body is then read unthrottled.
        reply->setReadBufferSize(kReadBufferBytes);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBody)
            giveUp(capText.arg(maxBody));
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, flight, giveUp, maxBody, capText] {
        if (flight->finished || !flight->failure.isEmpty())
            return;
        if (!drain(reply, *flight, maxBody))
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
            // What is still buffered counts against the cap like the rest.
            const bool withinCap = !flight->failure.isEmpty() || drain(reply, *flight, maxBody);
            flight->finished = true;
            reply->deleteLater();

            HttpResult result;
            const QNetworkReply::NetworkError error = reply->error();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const bool tlsFailed =
                !flight->tlsErrors.isEmpty() || error == QNetworkReply::SslHandshakeFailedError;
            const ReplyOutcome outcome =
                classifyReply(error, status.isValid() ? status.toInt() : 0, isEncoded(*reply));

            using Failure = HttpResult::Failure;
            if (!flight->failure.isEmpty()) {
                result.error = flight->failure;
                result.failure = flight->deadlinePassed ? Failure::Deadline : Failure::Other;
            } else if (tlsFailed) {
                result.error = QStringLiteral("TLS: %1").arg(
                    flight->tlsErrors.isEmpty() ? reply->errorString() : flight->tlsErrors);
                result.failure = Failure::Tls;
            } else if (error == QNetworkReply::OperationCanceledError) {
                // Qt's own transfer timeout, the only other source of a cancel; it can come
                // just before the deadline's timer even while bytes trickle in.
                result.error = deadlineText(reply->request().transferTimeout(), flight->received);
                result.failure = Failure::Deadline;
            } else if (outcome == ReplyOutcome::DecodingFailure) {
                result.error = QStringLiteral("undecodable body: %1").arg(reply->errorString());
                result.failure = Failure::Undecodable;
            } else if (outcome == ReplyOutcome::TransportFailure) {
                result.error = reply->errorString();
                result.failure = error == QNetworkReply::ConnectionRefusedError
                                     ? Failure::ConnectionRefused
                                     : Failure::Other;
            } else if (!withinCap) {
                result.error = capText.arg(maxBody);
                result.failure = Failure::Other;
            } else {
                result.ok = true;
                result.status = status.toInt();
                result.contentType = reply->rawHeader("Content-Type");
                result.body = flight->pieces.join();
            }
            flight->dropBody();

            if (tlsFailed) {
                // Otherwise the manager keeps reusing the failed TLS state for this host.
                m_manager.clearConnectionCache();
            }
            if (!withinCap || result.error == capText.arg(maxBody)) {
                // Qt 6.4's network thread does not always honour the read buffer and may have
                // taken in far more than the cap; once the reply and all it queued are gone,
                // that memory goes back to the system instead of staying with the process.
                connect(reply, &QObject::destroyed, [] { returnFreedMemory(); });
            }
            if (!result.ok)
                qCInfo(lcNet).noquote() << "no answer from" << origin(url) << "-" << result.error;

            if (hasContext && !guard)
                return;
            done(result);
        });
}

} // namespace pizarra
