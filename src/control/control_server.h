#pragma once

#include "control_place.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

class QLocalServer;
class QLocalSocket;

namespace pizarra::control {

class DisplayControl;

// The control interface's listening side: a local socket (a Unix socket in a private folder, a
// named pipe on Windows) that only this user can reach and that checks every peer's user again.
// One request line and one answer line per connection. A client that sends too much, too slowly,
// or comes when too many are connected is dropped; the board is never held up by one.
class ControlServer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections = 8;
        int requestMs = 5'000; // from connecting to the end of the request line
    };

    ControlServer(DisplayControl& control, Limits limits, QObject* parent = nullptr);
    ~ControlServer() override;

    // Listens at place (whose lock the caller holds: a leftover socket there is no other
    // board's, and is replaced). False, with the reason, when it cannot.
    bool listen(const ControlPlace& place, QString* error);

private:
    void accept();
    void readRequest(QLocalSocket* socket);
    void answer(QLocalSocket* socket, const QByteArray& line);
    void drop(QLocalSocket* socket, const char* why);

    DisplayControl& m_control;
    Limits m_limits;
    QLocalServer* m_server;
    int m_connections = 0;
    QList<QPointer<QLocalSocket>> m_waiting; // connected, request not in yet; oldest first
};

} // namespace pizarra::control
