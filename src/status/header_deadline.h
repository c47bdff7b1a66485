#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pizarra {

// A time limit for a request's headers, whatever pace they come at. The HTTP server closes a
// connection that sends nothing for a while, but not one that sends a byte now and then (a
// "slowloris"); this cuts the sockets of connections whose request has not arrived whole within
// the limit. The server is told of each connection (opened, request in, request answered,
// closed) from its own thread; a thread of this class shuts down overdue sockets, which the
// server then closes as if the peer had gone.
//
// It also keeps room for new connections: once more than `room` are open, each new one cuts the
// oldest that is still waiting for its request. Slow peers from many addresses (each under the
// per-address cap) would otherwise fill every slot, and a scraper's connection would wait behind
// them; a peer that sends its request at once is never the oldest waiting for long.
class HeaderDeadline {
public:
    HeaderDeadline(std::chrono::milliseconds limit, std::size_t room);
    ~HeaderDeadline();

    HeaderDeadline(const HeaderDeadline&) = delete;
    HeaderDeadline& operator=(const HeaderDeadline&) = delete;

    // A connection with its socket: its first request's clock starts.
    void opened(const void* connection, int socket);
    // Its request's headers are all in: no limit while it is answered.
    void requestIn(const void* connection);
    // Its answer is sent: the clock starts again for the next request on the connection.
    void answered(const void* connection);
    // Called before the server closes the socket, so that it is never shut down once reused.
    void closed(const void* connection);

    // Sockets shut down so far for being too slow (or the oldest unfinished when full).
    unsigned long cut() const;

private:
    struct Watch {
        int socket = -1;
        std::chrono::steady_clock::time_point since;
        bool waiting = true; // for a request's headers
    };
    void run();

    // With the lock held.
    void makeRoom();
    void cutOff(Watch& watch);

    const std::chrono::milliseconds m_limit;
    const std::size_t m_room;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_map<const void*, Watch> m_watches;
    unsigned long m_cut = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace pizarra
