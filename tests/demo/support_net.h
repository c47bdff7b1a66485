/*
 * Client builds a request, starts it and waits for its reply, and finish() copies the outcome into
 * a plain Answer that outlives the reply. send() does all of this in one call; start() and
 * finish() can be used apart when a test has to act while the request is under way. Waiting runs a
 * nested event loop, so a server in the same thread can answer meanwhile.
 */
#pragma once

// Requests over a real socket with QNetworkAccessManager, waited for in the test's event loop.

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslError>

#include <memory>

namespace demotest {

// After a timeout finished stays false. A status of 0 means that no HTTP status arrived, and
// hasContentType tells a missing header from an empty one.
struct Answer {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    int status = 0;
    bool hasContentType = false;
    QByteArray contentType;
    QByteArray body;
    QList<QSslError> sslErrors;
};

struct Client {
    QNetworkAccessManager manager;
    QList<QSslCertificate> trusted;

    // Keeps a proxy set on the machine from taking these requests.
    Client() { manager.setProxy(QNetworkProxy::NoProxy); }

    QNetworkRequest request(const QUrl& url) const {
        QNetworkRequest req(url);
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        if (!trusted.isEmpty()) {
            // The certificates are added to the default ones, not put in their place.
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(trusted);
            req.setSslConfiguration(tls);
        }
        return req;
    }

    // Starts a request; the reply belongs to the caller.
    QNetworkReply* start(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                         const QByteArray& contentType = {},
                         const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest req = request(url);
        if (!contentType.isEmpty())
            req.setRawHeader("Content-Type", contentType);
        // Set after Content-Type, so an entry of the same name here replaces it.
        for (const auto& [name, value] : headers)
            req.setRawHeader(name, value);
        // A GET drops the body.
        if (verb == "GET")
            return manager.get(req);
        if (verb == "POST")
            return manager.post(req, body);
        return manager.sendCustomRequest(req, verb, body);
    }

    // Takes over the reply and schedules its deletion, so the caller must not use the pointer
    // later.
    static Answer finish(QNetworkReply* reply, int waitMs = 60'000) {
        Answer a;
        QList<QSslError> errors;
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [&errors](const QList<QSslError>& e) { errors += e; });
        // A reply that is already done will not emit finished() again, and the spy would wait out
        // the full time.
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            spy.wait(waitMs);
        }
        a.finished = reply->isFinished();
        a.error = reply->error();
        a.errorText = reply->errorString();
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.hasContentType = reply->hasRawHeader("Content-Type");
        a.contentType = reply->rawHeader("Content-Type");
        a.body = reply->readAll();
        a.sslErrors = errors;
        reply->deleteLater();
        return a;
    }

    Answer send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                const QByteArray& contentType = {},
                const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
        return finish(start(verb, url, body, contentType, headers));
    }

    Answer get(const QUrl& url) { return send("GET", url); }
};

inline QUrl at(const QUrl& base, const QString& path) {
    QUrl url = base;
    // Replaces the path of the base, without appending to it; scheme, host and port stay.
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

} // namespace demotest
