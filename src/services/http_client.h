#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>

namespace pizarra {

// The answer of one request as the product reads it.
struct HttpResult {
    bool ok = false;        // an answer was received completely
    int status = 0;         // HTTP status when ok
    QByteArray contentType; // the Content-Type header, raw
    QByteArray body;
    QString error; // why there is no answer (connection, TLS, deadline, size cap...)
    // The kind of that failure, for those who count failures by kind.
    enum class Failure { None, Deadline, ConnectionRefused, Tls, Undecodable, Other };
    Failure failure = Failure::None;
};

// The one network policy of the application: https only (loopback hosts may use http), TLS always
// verified, HTTP/2 off, redirects only within the same origin, an inactivity timeout and an
// absolute deadline, and a cap on the body size. The application makes one client, so every
// request shares one network manager and its connections. Callbacks run on the caller's thread;
// a callback whose context object is gone is not called.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxBody = 8 * 1024 * 1024;

    explicit HttpClient(QObject* parent = nullptr);
    // Requests still in flight are abandoned without calling their callbacks.
    ~HttpClient() override;

    using Callback = std::function<void(const HttpResult&)>;

    // Who may be asked: the service only over https (or http on loopback), or any http(s) host
    // for advertising pictures, which are pictures and not the service.
    enum class Hosts { Service, AnyHttp };

    // True for https URLs, and for http URLs whose host is 127.0.0.1, ::1 or localhost.
    static bool isAllowedUrl(const QUrl& url);
    // Extra certificate authorities to trust (tests add their own CA here).
    void addTrustedCa(const QList<QSslCertificate>& certificates);

    void get(const QUrl& url, int deadlineMs, QObject* context, Callback done,
             qint64 maxBody = kDefaultMaxBody, Hosts hosts = Hosts::Service);
    // Whether a redirect answer is followed (within the same origin) or handed back as an
    // answer with its 3xx status.
    enum class Redirects { SameOrigin, None };

    // A POST with a body and content type, or with no body at all when contentType is empty.
    void post(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
              int deadlineMs, QObject* context, Callback done, qint64 maxBody = kDefaultMaxBody,
              Redirects redirects = Redirects::SameOrigin);

private:
    void send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
              const QByteArray& contentType, int deadlineMs, QObject* context, Callback done,
              qint64 maxBody, Hosts hosts, Redirects redirects);

    QSslConfiguration sslConfiguration() const;

    QNetworkAccessManager m_manager{this};
    QList<QSslCertificate> m_systemCa;   // read once, when the first extra one is added
    QList<QSslCertificate> m_extraCa;    // what callers added
    QList<QSslCertificate> m_combinedCa; // system roots plus the extra ones, once there are any
};

} // namespace pizarra
