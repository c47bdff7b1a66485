#include "status_endpoint.h"

#include "bearer_credentials.h"
#include "constant_time.h"
#include "header_deadline.h"

#include <microhttpd.h>

#include <QHostAddress>

#include <cstring>

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

namespace pizarra {

namespace {

constexpr auto kScreenshotInterval = std::chrono::seconds(1);

// Every connection's memory: the request line, all its headers and the answer's headers. A
// request whose headers do not fit is refused with 431 as soon as they overflow it; a scrape's
// request is a few hundred bytes.
constexpr std::size_t kConnectionMemory = 16 * 1024;
// At most this many connections, and this many from one address: a handful of scrapers, a
// browser and an agent, with room to spare. One address cannot take the endpoint from others.
constexpr unsigned kConnections = 256;
constexpr unsigned kConnectionsPerAddress = 16;
// Slots kept free for new connections: past kConnections - kSpareConnections open, each new one
// cuts the oldest still waiting for its request (HeaderDeadline), so the server never stops
// accepting and a scraper's request, sent at once, is read.
constexpr unsigned kSpareConnections = 16;
// A connection that sends nothing for this long is closed; one whose request is not all in
// after this long is cut, however it trickles in.
constexpr unsigned kIdleSeconds = 10;
constexpr auto kRequestTime = std::chrono::seconds(10);

MHD_Result answer(MHD_Connection* connection, unsigned status, const QByteArray& body,
                  const char* contentType,
                  std::initializer_list<std::pair<const char*, const char*>> headers = {}) {
    MHD_Response* response =
        MHD_create_response_from_buffer(static_cast<std::size_t>(body.size()),
                                        const_cast<char*>(body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    if (contentType)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    for (const auto& [name, value] : headers)
        MHD_add_response_header(response, name, value);
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

constexpr std::pair<const char*, const char*> kNoStore{"Cache-Control", "no-store"};

} // namespace

struct StatusEndpoint::Request {
    bool answered = false; // its answer is queued, or its picture is being drawn
    bool pictureDrawn = false;
    QByteArray png;
};

namespace {

// Nothing here takes a body: one announced is refused before a byte of it is read.
bool announcesBody(MHD_Connection* connection) {
    const char* length =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    return (length && std::strcmp(length, "0") != 0) ||
           MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                       MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

} // namespace

// libmicrohttpd's callbacks, on its thread; each hands over to the endpoint.
struct EndpointCallbacks {
    static MHD_Result access(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char* /*version*/,
                             const char* /*uploadData*/, size_t* uploadSize, void** context) {
        auto& self = *static_cast<StatusEndpoint*>(cls);
        if (!*context) {
            // The request line and every header are in: the token is checked now, before
            // anything else is done or read.
            self.m_deadline->requestIn(connection);
            auto* request = new StatusEndpoint::Request;
            *context = request;
            if (!self.authorized(MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                             MHD_HTTP_HEADER_AUTHORIZATION))) {
                request->answered = true;
                answer(connection, MHD_HTTP_UNAUTHORIZED, "a bearer token is needed\n",
                       "text/plain", {{MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Bearer"}});
            } else if (announcesBody(connection)) {
                request->answered = true;
                answer(connection, MHD_HTTP_CONTENT_TOO_LARGE, "a request here has no body\n",
                       "text/plain");
            }
            // Otherwise answered on the next call, once the request is over: an answer queued
            // before that would close the connection, and with it any pipelined request.
            return MHD_YES;
        }
        auto& request = *static_cast<StatusEndpoint::Request*>(*context);
        if (*uploadSize != 0) {
            *uploadSize = 0; // a body not announced: dropped
            return MHD_YES;
        }
        if (request.pictureDrawn) {
            self.answerPicture(connection, request);
        } else if (!request.answered) {
            request.answered = true;
            self.route(connection, url, method, request);
        }
        return MHD_YES;
    }

    static void completed(void* cls, MHD_Connection* connection, void** context,
                          MHD_RequestTerminationCode) {
        auto& self = *static_cast<StatusEndpoint*>(cls);
        delete static_cast<StatusEndpoint::Request*>(*context);
        *context = nullptr;
        self.m_deadline->answered(connection);
    }

    static void connection(void* cls, MHD_Connection* connection, void** /*socketContext*/,
                           MHD_ConnectionNotificationCode code) {
        auto& self = *static_cast<StatusEndpoint*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            self.m_deadline->opened(connection, info ? static_cast<int>(info->connect_fd) : -1);
        } else {
            self.m_deadline->closed(connection);
        }
    }
};

StatusEndpoint::StatusEndpoint(StatusPages& pages, QByteArray token)
    : m_pages(pages), m_token(std::move(token)),
      m_deadline(std::make_unique<HeaderDeadline>(kRequestTime, kConnections - kSpareConnections)),
      m_pictureWorker([this] { drawPictures(); }) {}

StatusEndpoint::~StatusEndpoint() {
    // Waiting grabs end now; every suspended picture request is resumed and answered before
    // the server stops, as it must be.
    m_pages.cancelGrabs();
    {
        std::unique_lock lock(m_pictureMutex);
        m_stopping = true;
        m_pictureWake.notify_all();
        m_pictureWake.wait_for(lock, std::chrono::seconds(10), [this] { return m_suspended == 0; });
    }
    m_pictureWorker.join();
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
}

bool StatusEndpoint::start(const ListenAddress& address, QString* error) {
    const QHostAddress host(address.host == u"localhost" ? QStringLiteral("127.0.0.1")
                                                         : address.host);
    sockaddr_storage storage{};
    unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(storage);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(address.port);
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        std::memcpy(&in6.sin6_addr, bytes.c, sizeof bytes.c);
        flags |= MHD_USE_IPv6;
    } else {
        auto& in4 = reinterpret_cast<sockaddr_in&>(storage);
        in4.sin_family = AF_INET;
        in4.sin_port = htons(address.port);
        in4.sin_addr.s_addr = htonl(host.toIPv4Address());
    }
    m_daemon = MHD_start_daemon(
        flags, address.port, nullptr, nullptr, &EndpointCallbacks::access, this,
        MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&storage),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_LIMIT,
        kConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, kConnectionsPerAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds, MHD_OPTION_NOTIFY_COMPLETED,
        &EndpointCallbacks::completed, this, MHD_OPTION_NOTIFY_CONNECTION,
        &EndpointCallbacks::connection, this, MHD_OPTION_END);
    if (!m_daemon) {
        *error = QStringLiteral("cannot listen on %1:%2 (the port is taken, or the address is "
                                "not one of this machine's)")
                     .arg(address.host)
                     .arg(address.port);
        return false;
    }
    return true;
}

void StatusEndpoint::route(MHD_Connection* connection, const char* url, const char* method,
                           Request& request) {
    const bool get = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 ||
                     std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
    const std::string_view path = url;
    if (get && path == "/metrics") {
        answer(connection, MHD_HTTP_OK, m_pages.metrics(),
               "text/plain; version=0.0.4; charset=utf-8", {kNoStore});
    } else if (get && path == "/status") {
        answer(connection, MHD_HTTP_OK, m_pages.statusJson(), "application/json", {kNoStore});
    } else if (get && path == "/screenshot.png") {
        if (!takeScreenshotTurn()) {
            answer(connection, MHD_HTTP_TOO_MANY_REQUESTS, "one screenshot a second\n",
                   "text/plain", {kNoStore, {MHD_HTTP_HEADER_RETRY_AFTER, "1"}});
            return;
        }
        // Drawn by the GUI thread, waited for by our worker; this connection rests meanwhile.
        const std::lock_guard lock(m_pictureMutex);
        if (m_stopping) {
            answer(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "the board is stopping\n",
                   "text/plain", {kNoStore});
            return;
        }
        MHD_suspend_connection(connection);
        ++m_suspended;
        m_pictureQueue.emplace_back(connection, &request);
        m_pictureWake.notify_all();
    } else {
        answer(connection, MHD_HTTP_NOT_FOUND, {}, nullptr);
    }
}

void StatusEndpoint::answerPicture(MHD_Connection* connection, Request& request) {
    request.pictureDrawn = false;
    if (request.png.isEmpty()) {
        answer(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "the window cannot be grabbed now\n",
               "text/plain", {kNoStore});
    } else {
        answer(connection, MHD_HTTP_OK, request.png, "image/png", {kNoStore});
    }
    const std::lock_guard lock(m_pictureMutex);
    --m_suspended;
    m_pictureWake.notify_all();
}

void StatusEndpoint::drawPictures() {
    std::unique_lock lock(m_pictureMutex);
    for (;;) {
        m_pictureWake.wait(lock, [this] { return m_stopping || !m_pictureQueue.empty(); });
        if (m_pictureQueue.empty())
            return; // stopping, nothing left to answer
        const auto [connection, request] = m_pictureQueue.front();
        m_pictureQueue.pop_front();
        lock.unlock();
        // Empty after cancelGrabs(): the request is answered 503 and the server can stop.
        request->png = m_pages.grabPng();
        request->pictureDrawn = true;
        MHD_resume_connection(connection);
        lock.lock();
    }
}

bool StatusEndpoint::authorized(const char* header) const {
    if (m_token.isEmpty())
        return true;
    if (!header)
        return false;
    const std::optional<std::string_view> given = bearerCredentials(header);
    return given && constantTimeEquals(m_token, QByteArrayView(given->data(), given->size()));
}

bool StatusEndpoint::takeScreenshotTurn() {
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_screenshotMutex);
    if (m_lastScreenshot && now - *m_lastScreenshot < kScreenshotInterval)
        return false;
    m_lastScreenshot = now;
    return true;
}

} // namespace pizarra
