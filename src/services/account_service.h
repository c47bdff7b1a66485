#pragma once

#include "device_settings.h"
#include "http_client.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace pizarra {

// Signs the display in and out at the results service.
class AccountService : public QObject {
    Q_OBJECT
public:
    // deadlineMs: neither request may stay pending longer.
    AccountService(HttpClient& http, QUrl baseUrl, DeviceSettings& settings, int deadlineMs,
                   QObject* parent = nullptr);

    QUrl baseUrl() const { return m_baseUrl; }

    // POST /api/signin. Emits exactly one of signedIn, refused, notStored or signInFailed per
    // call.
    void signIn(const QString& user, const QString& password);
    // verId, POST /api/signout/<id>, then the two log-out writes without waiting.
    // Emits loggedOut, or logOutFailed when the id read or the request failed.
    void logOut();

    // The sign-out address for an id: one encoded path segment after "/api/signout/".
    QUrl signOutUrl(const QString& id) const;

signals:
    void signedIn();                      // id and flag stored
    void refused(const QString& message); // any status but 200 with a JSON object answer
    // Status 200, but the id or the flag did not reach the disk: the session the sign-in opened
    // is closed again at the service, and message tells the operator.
    void notStored(const QString& message);
    void signInFailed(const QString& reason);
    void loggedOut();
    void logOutFailed(const QString& reason);

private:
    void closeSession(const QString& id);

    HttpClient& m_http;
    QUrl m_baseUrl;
    DeviceSettings& m_settings;
    int m_deadlineMs;
};

} // namespace pizarra
