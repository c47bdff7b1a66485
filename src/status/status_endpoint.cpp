#include "status_endpoint.h"

#include "constant_time.h"
#include "status_source.h"

#include <httplib.h>

namespace pizarra {

namespace {

constexpr auto kScreenshotInterval = std::chrono::seconds(1);
// Two workers: a scrape is answered while a screenshot is being drawn.
constexpr std::size_t kWorkers = 2;

void noStore(httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
}

} // namespace

StatusEndpoint::StatusEndpoint(StatusSource& source, QByteArray token)
    : m_source(source), m_token(std::move(token)), m_server(std::make_unique<httplib::Server>()) {
    httplib::Server& server = *m_server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_tcp_nodelay(true);
    // Only SO_REUSEADDR: cpp-httplib's default adds SO_REUSEPORT, with which a second board
    // would share the port instead of being told that it is taken.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
    });
    server.set_payload_max_length(0);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);

    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (m_token.isEmpty() || authorized(req.get_header_value("Authorization")))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 401;
        res.set_header("WWW-Authenticate", "Bearer");
        res.set_content("a bearer token is needed\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        const QByteArray text = metricsText(m_source.snapshot());
        noStore(res);
        res.set_content(text.constData(), static_cast<std::size_t>(text.size()),
                        "text/plain; version=0.0.4; charset=utf-8");
    });
    server.Get("/status", [this](const httplib::Request&, httplib::Response& res) {
        const QByteArray json = statusJson(m_source.snapshot());
        noStore(res);
        res.set_content(json.constData(), static_cast<std::size_t>(json.size()),
                        "application/json");
    });
    server.Get("/screenshot.png", [this](const httplib::Request&, httplib::Response& res) {
        noStore(res);
        if (!takeScreenshotTurn()) {
            res.status = 429;
            res.set_header("Retry-After", "1");
            res.set_content("one screenshot a second\n", "text/plain");
            return;
        }
        const QByteArray png = m_source.grabPng();
        if (png.isEmpty()) {
            res.status = 503;
            res.set_content("the window cannot be grabbed now\n", "text/plain");
            return;
        }
        res.set_content(png.constData(), static_cast<std::size_t>(png.size()), "image/png");
    });
}

StatusEndpoint::~StatusEndpoint() {
    m_source.cancelGrabs();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool StatusEndpoint::start(const ListenAddress& address, QString* error) {
    if (!m_server->bind_to_port(address.host.toStdString(), address.port)) {
        *error = QStringLiteral("cannot listen on %1:%2 (the port is taken, or the address is "
                                "not one of this machine's)")
                     .arg(address.host)
                     .arg(address.port);
        return false;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only reaches a server that listens: wait for that, so that even an endpoint
    // destroyed right away can be stopped and joined.
    while (!m_server->is_running() && m_thread.joinable())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

bool StatusEndpoint::authorized(const std::string& header) const {
    static constexpr std::string_view kScheme = "Bearer ";
    if (header.size() < kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    const std::string_view given = std::string_view(header).substr(kScheme.size());
    return constantTimeEquals(m_token, QByteArrayView(given.data(), given.size()));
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
