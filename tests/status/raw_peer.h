#pragma once

// A peer that speaks raw bytes to the endpoint, from a loopback address of its choice: what no
// well-behaved HTTP client would send (floods, trickles, pipelined requests). Linux only.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

namespace e2e {

class RawPeer {
public:
    // Connected from source (a 127.x.y.z address) to 127.0.0.1:port, or not (ok() false).
    RawPeer(const char* source, quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        // A send that cannot go on for this long gives up: no loop here waits forever.
        timeval limit{5, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawPeer() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool ok() const { return m_fd >= 0; }

    // Everything sent, or false once the server stopped taking it.
    bool send(const QByteArray& bytes) {
        qsizetype done = 0;
        while (m_fd >= 0 && done < bytes.size()) {
            const ssize_t n =
                ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return m_fd >= 0;
    }

    // What arrives until the server closes, or until ms have passed.
    QByteArray receive(int ms) {
        QByteArray got = std::exchange(m_unread, {});
        const QDeadlineTimer deadline(ms);
        while (m_fd >= 0 && !deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_closedByServer = true;
                break;
            }
            got.append(buffer, n);
        }
        return got;
    }

    // True once the server has closed (or cut) the connection; looks without waiting. What it
    // reads on the way is kept for the next receive().
    bool closedByServer() {
        if (m_closedByServer || m_fd < 0)
            return true;
        pollfd p{m_fd, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0) {
                m_closedByServer = true;
                break;
            }
            m_unread.append(buffer, n);
        }
        return m_closedByServer;
    }

private:
    int m_fd = -1;
    bool m_closedByServer = false;
    QByteArray m_unread;
};

// A process's resident memory, from /proc, in bytes (0 when it cannot be read).
inline qint64 residentBytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// As many open files as the hard limit allows: a thousand sockets need more than a shell's
// usual 1024. The board started afterwards inherits it.
inline void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace e2e
