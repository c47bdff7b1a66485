#pragma once

#include "listen_address.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
} // namespace httplib

namespace pizarra {

class StatusSource;

// The read-only status endpoint: GET /metrics (Prometheus text), GET /status (JSON) and
// GET /screenshot.png (at most one a second; others get 429). cpp-httplib serves it on threads of
// its own, which only read what source hands over. With a token, every request must carry
// "Authorization: Bearer <token>".
class StatusEndpoint {
public:
    StatusEndpoint(StatusSource& source, QByteArray token);
    // Stops serving and joins its threads; a screenshot being waited for is given up first.
    ~StatusEndpoint();

    StatusEndpoint(const StatusEndpoint&) = delete;
    StatusEndpoint& operator=(const StatusEndpoint&) = delete;

    // Binds and starts serving; false (and why) when the address cannot be used.
    bool start(const ListenAddress& address, QString* error);

private:
    bool authorized(const std::string& header) const;
    bool takeScreenshotTurn();

    StatusSource& m_source;
    QByteArray m_token;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;

    std::mutex m_screenshotMutex;
    std::optional<std::chrono::steady_clock::time_point> m_lastScreenshot;
};

} // namespace pizarra
