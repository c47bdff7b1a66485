#pragma once

#include "http_client.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace pizarra {

// Signs the display in and out at the results service.
class AccountService : public QObject {
    Q_OBJECT
public:
    explicit AccountService(QUrl baseUrl, QObject* parent = nullptr);

    QUrl baseUrl() const { return m_baseUrl; }

    // POST /api/signin. Emits exactly one of signedIn, refused or signInFailed per call.
    void signIn(const QString& user, const QString& password);
    // verId, POST /api/signout/<id>, then the two log-out writes without waiting.
    // Emits loggedOut, or logOutFailed when the id read or the request failed.
    void logOut();

    // The sign-out address for an id: one encoded path segment after "/api/signout/".
    QUrl signOutUrl(const QString& id) const;

signals:
    void signedIn();                      // id and flag stored
    void refused(const QString& message); // any status but 200 with a JSON object answer
    void signInFailed(const QString& reason);
    void loggedOut();
    void logOutFailed(const QString& reason);

private:
    QUrl m_baseUrl;
    HttpClient m_http;
};

} // namespace pizarra
