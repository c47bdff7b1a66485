#pragma once

#include "listen_address.h"
#include "status_pages.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

namespace pizarra {

class HeaderDeadline;

// The read-only status endpoint: GET /metrics (Prometheus text), GET /status (JSON) and
// GET /screenshot.png (at most one a second; others get 429). With a token, every request must
// carry "Authorization: Bearer <token>" (the scheme in any case).
//
// It faces hostile peers, so it is served by libmicrohttpd, whose limits are settings: one
// thread waits on every socket at once (epoll where there is one), so idle or slow connections
// hold no worker; each connection's memory, headers included, is a fixed pool, and a request
// whose headers overflow it is refused there; the connections, and those from one address, are
// capped; a connection silent for a while is closed, and one whose request is not whole in time
// is cut (HeaderDeadline). The token is checked as soon as the request's headers are in, before
// any of its body is read or any work is done. The picture is drawn by the GUI thread: its
// request is set aside (the connection suspended) while a worker of ours waits for it, so the
// server's thread never waits.
class StatusEndpoint final : public StatusServer {
public:
    StatusEndpoint(StatusPages& pages, QByteArray token);
    // Stops serving and joins its threads; a screenshot being waited for is given up first.
    ~StatusEndpoint() override;

    StatusEndpoint(const StatusEndpoint&) = delete;
    StatusEndpoint& operator=(const StatusEndpoint&) = delete;

    // Binds and starts serving; false (and why) when the address cannot be used.
    bool start(const ListenAddress& address, QString* error);

private:
    struct Request; // one request's state, from its headers until it is answered
    friend struct EndpointCallbacks;

    void route(MHD_Connection* connection, const char* url, const char* method, Request& request);
    void answerPicture(MHD_Connection* connection, Request& request);
    // True without a token, or when header carries it.
    bool authorized(const char* header) const;
    bool takeScreenshotTurn();
    void drawPictures();

    StatusPages& m_pages;
    QByteArray m_token;
    std::unique_ptr<HeaderDeadline> m_deadline;
    MHD_Daemon* m_daemon = nullptr;

    std::mutex m_screenshotMutex;
    std::optional<std::chrono::steady_clock::time_point> m_lastScreenshot;

    // Picture requests waiting for the worker; the count of suspended connections, all of which
    // must be resumed before the server may stop.
    std::mutex m_pictureMutex;
    std::condition_variable m_pictureWake;
    std::deque<std::pair<MHD_Connection*, Request*>> m_pictureQueue;
    int m_suspended = 0;
    bool m_stopping = false;
    std::thread m_pictureWorker;
};

} // namespace pizarra
