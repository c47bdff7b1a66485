#include "header_deadline.h"

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace pizarra {

namespace {

void shutDown(int socket) {
#ifdef _WIN32
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

} // namespace

HeaderDeadline::HeaderDeadline(std::chrono::milliseconds limit, std::size_t room)
    : m_limit(limit), m_room(room), m_thread([this] { run(); }) {}

HeaderDeadline::~HeaderDeadline() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void HeaderDeadline::opened(const void* connection, int socket) {
    {
        const std::lock_guard lock(m_mutex);
        m_watches[connection] = {socket, std::chrono::steady_clock::now(), true};
        makeRoom();
    }
    m_wake.notify_all();
}

void HeaderDeadline::makeRoom() {
    const auto open = std::count_if(m_watches.begin(), m_watches.end(),
                                    [](const auto& w) { return w.second.socket >= 0; });
    if (std::size_t(open) <= m_room)
        return;
    Watch* oldest = nullptr;
    for (auto& [connection, watch] : m_watches) {
        if (watch.waiting && watch.socket >= 0 && (!oldest || watch.since < oldest->since))
            oldest = &watch;
    }
    if (!oldest)
        return; // every open connection is being answered
    cutOff(*oldest);
}

void HeaderDeadline::cutOff(Watch& watch) {
    // Shut down, not closed: the socket stays the server's until it closes it, and it cannot be
    // closed while this lock is held (closed() waits for it).
    shutDown(watch.socket);
    watch.socket = -1;
    ++m_cut;
}

void HeaderDeadline::requestIn(const void* connection) {
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_watches.find(connection); it != m_watches.end())
        it->second.waiting = false;
}

void HeaderDeadline::answered(const void* connection) {
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_watches.find(connection); it != m_watches.end()) {
        it->second.waiting = true;
        it->second.since = std::chrono::steady_clock::now();
    }
    m_wake.notify_all();
}

void HeaderDeadline::closed(const void* connection) {
    const std::lock_guard lock(m_mutex);
    m_watches.erase(connection);
}

unsigned long HeaderDeadline::cut() const {
    const std::lock_guard lock(m_mutex);
    return m_cut;
}

void HeaderDeadline::run() {
    // A tenth of the limit: a connection is cut at most 10 % late. With no request on its way
    // this thread sleeps until a connection opens or is answered: an endpoint nobody asks
    // costs no wake-up.
    const auto step = std::max(m_limit / 10, std::chrono::milliseconds(10));
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const bool watching = std::any_of(m_watches.begin(), m_watches.end(), [](const auto& w) {
            return w.second.waiting && w.second.socket >= 0;
        });
        if (watching)
            m_wake.wait_for(lock, step);
        else
            m_wake.wait(lock);
        const auto now = std::chrono::steady_clock::now();
        for (auto& [connection, watch] : m_watches) {
            if (watch.waiting && watch.socket >= 0 && now - watch.since >= m_limit) {
                cutOff(watch);
            }
        }
    }
}

} // namespace pizarra
