#include "demo_service.h"

#include "demo_banners.h"
#include "demo_results.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtDebug>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace pizarra::demo {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr auto kJsonType = "application/json; charset=utf-8";

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}
std::string stdBytes(const QByteArray& b) {
    return std::string(b.constData(), size_t(b.size()));
}

void answerJson(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), kJsonType);
}

void answerMessage(httplib::Response& res, int status, const char* message) {
    answerJson(res, status, Json{{"response", message}});
}

// application/x-www-form-urlencoded: "+" is a blank, then percent-decoding. The first occurrence
// of a field wins.
QHash<QByteArray, QByteArray> formFields(const QByteArray& body) {
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const auto decode = [](QByteArray s) {
            return QByteArray::fromPercentEncoding(s.replace('+', ' '));
        };
        const QByteArray name = decode(eq < 0 ? pair : pair.left(eq));
        const QByteArray value = eq < 0 ? QByteArray() : decode(pair.mid(eq + 1));
        if (!fields.contains(name))
            fields.insert(name, value);
    }
    return fields;
}

bool isFormEncoded(const std::string& contentType) {
    return QByteArray::fromStdString(contentType)
        .trimmed()
        .toLower()
        .startsWith("application/x-www-form-urlencoded");
}

} // namespace

struct DemoService::Impl {
    Options options;
    std::optional<AnimalCatalog> catalog;
    QString catalogError;
    QList<QByteArray> banners;

    mutable std::mutex mutex; // scripts, seen, clock
    QHash<QByteArray, ScriptedAnswer> scripts;
    QList<SeenRequest> seen;
    std::optional<QDateTime> fixedClock;
    QDateTime demoStart;
    Clock::time_point realStart;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> released{false};
    std::atomic<bool> listenEnded{false};
    std::atomic<int> port{0};

    QDateTime now() const {
        std::lock_guard lock(mutex);
        if (fixedClock)
            return *fixedClock;
        const double speed =
            std::isfinite(options.clockSpeed) && options.clockSpeed >= 0 ? options.clockSpeed : 1.0;
        const auto realMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - realStart).count();
        return demoStart.addMSecs(qint64(double(realMs) * speed));
    }

    QUrl baseUrl() const {
        QUrl url;
        url.setScheme(isHttps() ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(port.load());
        return url;
    }

    bool isHttps() const {
        return !options.certificateFile.isEmpty() && !options.keyFile.isEmpty();
    }

    QByteArray document() const {
        return buildResultsDocument(now(), baseUrl(), bannerCount(), *catalog);
    }

    void record(const httplib::Request& req) {
        SeenRequest r;
        r.method = bytes(req.method);
        r.path = bytes(req.target);
        r.body = bytes(req.body);
        r.contentType = bytes(req.get_header_value("Content-Type"));
        for (const auto& [name, value] : req.headers)
            r.headers.append({bytes(name), bytes(value)});
        std::lock_guard lock(mutex);
        seen.append(std::move(r));
        // The desktop demo runs for days: keep only the recent past.
        if (seen.size() > kSeenRequestsKept)
            seen.remove(0, seen.size() - kSeenRequestsKept);
    }

    std::optional<ScriptedAnswer> scriptFor(const QByteArray& path) const {
        std::lock_guard lock(mutex);
        if (const auto it = scripts.constFind(path); it != scripts.cend())
            return *it;
        std::optional<ScriptedAnswer> best;
        qsizetype bestLength = -1;
        for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
            if (!it.key().endsWith('*'))
                continue;
            const QByteArray prefix = it.key().chopped(1);
            if (path.startsWith(prefix) && prefix.size() > bestLength) {
                best = it.value();
                bestLength = prefix.size();
            }
        }
        return best;
    }

    // Waits in short slices until releaseHeld(); false when the service stops first.
    bool waitForRelease() const {
        while (!released) {
            if (stopping)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !stopping;
    }

    // Sleeps in short slices so that stop() never waits for a long scripted delay.
    bool waitUnlessStopping(int ms) const {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) {
            if (stopping)
                return false;
            const auto left = deadline - Clock::now();
            std::this_thread::sleep_for(
                std::min<Clock::duration>(left, std::chrono::milliseconds(10)));
        }
        return !stopping;
    }

    void answerScripted(const ScriptedAnswer& s, httplib::Response& res) const {
        if ((s.delayMs > 0 && !waitUnlessStopping(s.delayMs)) || (s.held && !waitForRelease())) {
            res.status = 503;
            return;
        }
        res.status = s.status;
        if (!s.contentType.isEmpty())
            res.set_header("Content-Type", stdBytes(s.contentType));
        else if (!s.body.isEmpty())
            res.set_header("Content-Type", ""); // keeps the library from naming a type of its own
        res.body = stdBytes(s.body);
    }

    void signIn(const httplib::Request& req, httplib::Response& res) const {
        const auto fields = isFormEncoded(req.get_header_value("Content-Type"))
                                ? formFields(bytes(req.body))
                                : QHash<QByteArray, QByteArray>();
        const QByteArray user = fields.value("user");
        const QByteArray password = fields.value("password");
        if (user.isEmpty() || password.isEmpty()) {
            answerMessage(res, 400, "Debe indicar el usuario y la contraseña");
            return;
        }
        if (user != kDemoUser || password != kDemoPassword) {
            answerMessage(res, 401, "Usuario o contraseña incorrectos");
            return;
        }
        answerJson(res, 200,
                   Json{{"data", Json::array({Json{{"id", kDemoUserId},
                                                   {"usuario", kDemoUser},
                                                   {"nombre", "Pantalla de demostración"}}})},
                        {"response", "Sesión iniciada"}});
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        record(req);

        const QByteArray path = bytes(req.path);
        if (const auto scripted = scriptFor(path)) {
            answerScripted(*scripted, res);
            return;
        }
        const QByteArray method = bytes(req.method);
        const bool get = method == "GET" || method == "HEAD";
        static const QRegularExpression banner(QStringLiteral("^/publicidad/([0-9]{1,3})\\.png$"));
        if (method == "POST" && path == "/api/signin") {
            signIn(req, res);
        } else if (method == "POST" && path.startsWith("/api/signout/")) {
            answerMessage(res, 200, "Sesión cerrada");
        } else if (get && path == "/resultados/") {
            res.status = 200;
            res.set_content(stdBytes(document()), kJsonType);
        } else if (const auto m = banner.match(QString::fromUtf8(path)); get && m.hasMatch()) {
            const int n = m.captured(1).toInt();
            if (n >= 1 && n <= banners.size()) {
                res.status = 200;
                res.set_content(stdBytes(banners[n - 1]), "image/png");
            } else {
                answerMessage(res, 404, "Recurso no encontrado");
            }
        } else {
            answerMessage(res, 404, "Recurso no encontrado");
        }
    }
};

DemoService::DemoService(Options options) : d(std::make_unique<Impl>()) {
    d->options = std::move(options);
    d->fixedClock = d->options.fixedClock;
    d->demoStart = startingClock(QDateTime::currentDateTime());
    d->realStart = Clock::now();
    d->catalog = loadAnimalCatalog(QString::fromLatin1(kCatalogResource), &d->catalogError);
}

DemoService::DemoService() : DemoService(Options{}) {}

DemoService::~DemoService() {
    stop();
}

bool DemoService::start() {
    if (d->server)
        return true;
    if (!d->catalog) {
        qWarning().noquote() << "demo service: animal catalog unavailable:" << d->catalogError;
        return false;
    }
    if (d->banners.isEmpty())
        d->banners = paintBanners();

    std::unique_ptr<httplib::Server> server;
    if (d->isHttps()) {
        const QByteArray cert = QFile::encodeName(d->options.certificateFile);
        const QByteArray key = QFile::encodeName(d->options.keyFile);
        server = std::make_unique<httplib::SSLServer>(cert.constData(), key.constData());
    } else if (!d->options.certificateFile.isEmpty() || !d->options.keyFile.isEmpty()) {
        qWarning() << "demo service: HTTPS needs both a certificate and a key";
        return false;
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        qWarning() << "demo service: cannot load the certificate or the key";
        return false;
    }
    server->set_tcp_nodelay(true);
    // One request per connection, as the display's client makes them; an idle kept-alive
    // connection would also hold stop() for the library's keep-alive time.
    server->set_keep_alive_max_count(1);
    // The library's default (SO_REUSEPORT) lets a second service bind a port already in use and
    // silently share its connections: allow only a quick restart after the previous close.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
#ifdef _WIN32
        setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&yes),
                   sizeof(yes));
#else
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
    });
    const auto handler = [impl = d.get()](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    };
    const std::string any = ".*";
    server->Get(any, handler);
    server->Post(any, handler);
    server->Put(any, handler);
    server->Patch(any, handler);
    server->Delete(any, handler);
    server->Options(any, handler);
    // A request without Content-Length or Transfer-Encoding has no body (a sign-out may come so),
    // but the library would refuse such a POST with 400: answer it before the body is read.
    server->set_pre_routing_handler(
        [impl = d.get()](const httplib::Request& req, httplib::Response& res) {
            const bool carriesBody =
                req.has_header("Content-Length") || req.has_header("Transfer-Encoding");
            const bool methodWithBody = req.method == "POST" || req.method == "PUT" ||
                                        req.method == "PATCH" || req.method == "DELETE";
            if (carriesBody || !methodWithBody)
                return httplib::Server::HandlerResponse::Unhandled;
            impl->handle(req, res);
            return httplib::Server::HandlerResponse::Handled;
        });
    server->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            answerMessage(res, 500, "Error interno del servicio");
        });

    int port = -1;
    if (d->options.port == 0)
        port = server->bind_to_any_port("127.0.0.1");
    else if (server->bind_to_port("127.0.0.1", d->options.port))
        port = d->options.port;
    if (port <= 0) {
        qWarning() << "demo service: cannot listen on 127.0.0.1 port" << d->options.port;
        return false;
    }
    d->port = port;
    d->stopping = false;
    d->server = std::move(server);
    httplib::Server* s = d->server.get();
    d->listenEnded = false;
    d->thread = std::thread([s, impl = d.get()] {
        s->listen_after_bind();
        impl->listenEnded = true;
    });
    // stop() can only end a loop that has started: wait until it has.
    while (!s->is_running() && !d->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DemoService::stop() {
    if (!d->server)
        return;
    d->stopping = true;
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
}

quint16 DemoService::port() const {
    return quint16(d->port.load());
}

QUrl DemoService::baseUrl() const {
    return d->baseUrl();
}

void DemoService::script(const QByteArray& path, const ScriptedAnswer& answer) {
    std::lock_guard lock(d->mutex);
    d->scripts.insert(path, answer);
}

void DemoService::releaseHeld() {
    d->released = true;
}

void DemoService::clearScripts() {
    std::lock_guard lock(d->mutex);
    d->scripts.clear();
}

void DemoService::setClock(const QDateTime& now) {
    std::lock_guard lock(d->mutex);
    d->fixedClock = now;
}

QDateTime DemoService::clock() const {
    return d->now();
}

QList<SeenRequest> DemoService::seenRequests() const {
    std::lock_guard lock(d->mutex);
    return d->seen;
}

void DemoService::clearSeenRequests() {
    std::lock_guard lock(d->mutex);
    d->seen.clear();
}

QDateTime DemoService::startingClock(const QDateTime& now) {
    const QTime t = now.time();
    if (t >= firstDrawOfDay() && t < lastDrawOfDay())
        return now;
    QDateTime morning = now;
    morning.setTime(QTime(10, 30));
    return morning;
}

QByteArray DemoService::resultsDocument() const {
    if (!d->catalog)
        return {};
    return d->document();
}

} // namespace pizarra::demo
