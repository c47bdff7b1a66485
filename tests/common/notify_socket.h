#pragma once

// A stand-in for systemd's notification socket (NOTIFY_SOCKET, as a Type=notify service gets
// it): the test reads what the board tells systemd (READY=1 once its first frame is drawn).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

class NotifySocket {
public:
    // Binds a datagram socket at path; isValid() says whether it worked.
    explicit NotifySocket(const QString& path) {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        if (native.size() >= qsizetype(sizeof address.sun_path)) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        // Short receive timeouts, so that a test's loop can watch the process as well.
        timeval wait{0, 100'000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~NotifySocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    bool isValid() const { return m_fd >= 0; }

    // One datagram, or empty when none came within the receive timeout.
    QByteArray receive() const {
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    }

private:
    int m_fd = -1;
};

} // namespace testsupport
