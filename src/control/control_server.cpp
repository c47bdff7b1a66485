#include "control_server.h"

#include "control_protocol.h"
#include "display_control.h"
#include "log_categories.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

namespace pizarra::control {

namespace {
constexpr char kBuffer[] = "_request";
// A client that does not read its answer is cut off after this.
constexpr int kAnswerMs = 30'000;
} // namespace

ControlServer::ControlServer(DisplayControl& control, Limits limits, QObject* parent)
    : QObject(parent), m_control(control), m_limits(limits), m_server(new QLocalServer(this)) {
    // Only this user may open the socket (rwx for the owner alone) or the pipe.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ControlServer::accept);
}

ControlServer::~ControlServer() {
    m_server->close();
}

bool ControlServer::listen(const ControlPlace& place, QString* error) {
    // Ours to replace: the caller holds the lock that every board serving here holds.
    QLocalServer::removeServer(place.serverName);
    if (!m_server->listen(place.serverName)) {
        *error = m_server->errorString();
        return false;
    }
    return true;
}

void ControlServer::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        QString why;
        if (!peerIsOwnUser(socket->socketDescriptor(), &why)) {
            qCWarning(lcControl).noquote() << "control connection refused:" << why;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_connections >= m_limits.maxConnections) {
            // A flood of clients that say nothing cannot lock a good one out: the one that has
            // waited longest without a request makes room. When every place is busy with a
            // command, the newcomer is the one turned away.
            m_waiting.removeIf([](const QPointer<QLocalSocket>& s) { return s.isNull(); });
            if (m_waiting.isEmpty()) {
                drop(socket, "too many commands at once");
                continue;
            }
            drop(m_waiting.takeFirst(), "making room for a newer client");
        }
        ++m_connections;
        m_waiting.append(socket);
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        // The request must be in within the limit; a command that then takes its time (a
        // sign-in waiting for the service) is not hurried.
        auto* deadline = new QTimer(socket);
        deadline->setObjectName(QStringLiteral("requestDeadline"));
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket,
                [this, socket] { drop(socket, "the request did not arrive in time"); });
        deadline->start(m_limits.requestMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readRequest(socket);
    }
}

void ControlServer::readRequest(QLocalSocket* socket) {
    QByteArray buffer = socket->property(kBuffer).toByteArray();
    // Never more than one request's worth in memory, whatever the client sends.
    const qint64 room = kMaxRequestBytes + 1 - buffer.size();
    if (room > 0)
        buffer += socket->read(room);
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > kMaxRequestBytes)
            return drop(socket, "the request is too long");
        socket->setProperty(kBuffer, buffer);
        return;
    }
    // One request per connection: whatever follows it is ignored.
    socket->setProperty(kBuffer, QVariant());
    m_waiting.removeAll(socket);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (auto* deadline = socket->findChild<QTimer*>(QStringLiteral("requestDeadline")))
        deadline->stop();

    QString error;
    const std::optional<Request> request = parseRequest(buffer.left(end), &error);
    if (!request) {
        qCWarning(lcControl).noquote() << "control request refused:" << error;
        return answer(socket, encodeAnswer({Outcome::Invalid, error, {}, {}}));
    }
    const QPointer<QLocalSocket> client(socket);
    m_control.run(*request, [this, client](const Answer& result) {
        if (client)
            answer(client, encodeAnswer(result));
        // else: the client left before the answer; the command has done its work all the same
    });
}

void ControlServer::answer(QLocalSocket* socket, const QByteArray& line) {
    socket->write(line);
    // Closed once written; a client that never reads it is cut off.
    socket->disconnectFromServer();
    QTimer::singleShot(kAnswerMs, socket,
                       [this, socket] { drop(socket, "the answer was not read in time"); });
}

void ControlServer::drop(QLocalSocket* socket, const char* why) {
    m_waiting.removeAll(socket);
    qCWarning(lcControl) << "control client dropped:" << why;
    socket->abort();
    socket->deleteLater();
}

} // namespace pizarra::control
