/*
 * Runs an HTTP or HTTPS server in a background thread and answers each request from a table of
 * scripted answers, or from the virtual unscriptedAnswer() when the table has none. A request is
 * recorded, matched to an answer, possibly delayed or held, and then turned into a plain, chunked
 * or generated response. Scripts, seen requests and the stop and release flags are shared between
 * the caller and the server's threads under one mutex, while counters are atomic. Stopping first
 * wakes the waiting handlers and then joins the thread, so no handler outlives the server object.
 */
#include "scripted_server.h"

#include <httplib.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace pizarra::demo {
namespace {

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}
std::string stdBytes(const QByteArray& b) {
    return std::string(b.constData(), size_t(b.size()));
}

// What the filler of generated bodies is written in.
constexpr size_t kPiece = 64 * 1024;

} // namespace

// Names are compared without regard to case, as HTTP requires. With a repeated header the first
// one recorded is returned.
std::optional<QByteArray> SeenRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

struct ScriptedServer::Impl {
    // Leads back to the public object, so that the virtual unscriptedAnswer() of a derived class
    // is reached.
    ScriptedServer* owner = nullptr;
    Options options;
    QString error;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> listenEnded{false};

    // Everything below is shared with the server's threads.
    mutable std::mutex mutex;
    std::condition_variable wake; // stopping or released changed
    bool stopping = false;
    bool released = false;
    // An answer list per scripted path; its last answer repeats.
    std::map<QByteArray, QList<ScriptedAnswer>> scripts;
    // Holds the latest kSeenRequestsKept requests at most, while seenCount goes on counting those
    // dropped.
    QList<SeenRequest> seen;
    qsizetype seenCount = 0;
    // Counts requests whose handler has finished. A chunked or generated body is still to be sent
    // at that point.
    std::atomic<qsizetype> answered{0};
    std::atomic<qint64> generatedSent{0};

    bool isHttps() const {
        return !options.certificateFile.isEmpty() && !options.keyFile.isEmpty();
    }

    // The copy is built before the lock is taken, which keeps the time under the mutex short. The
    // caller goes on with its own copy, which later trimming of the list cannot touch.
    SeenRequest record(const httplib::Request& req) {
        SeenRequest r;
        r.method = bytes(req.method);
        r.path = bytes(req.path);
        r.target = bytes(req.target);
        r.body = bytes(req.body);
        for (const auto& [name, value] : req.headers) {
            // The library adds these itself; the client did not send them.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;
            r.headers.append({bytes(name), bytes(value)});
        }
        std::lock_guard lock(mutex);
        seen.append(r);
        ++seenCount;
        if (seen.size() > kSeenRequestsKept)
            seen.remove(0, seen.size() - kSeenRequestsKept);
        return r;
    }

    // The scripted answer for path, if any, taking it from its list.
    std::optional<ScriptedAnswer> takeScripted(const QByteArray& path) {
        std::lock_guard lock(mutex);
        auto chosen = scripts.find(path);
        if (chosen == scripts.end()) {
            // Starts below zero so that the bare pattern "*", whose prefix has length 0, can still
            // be chosen.
            qsizetype bestLength = -1;
            for (auto it = scripts.begin(); it != scripts.end(); ++it) {
                if (!it->first.endsWith('*'))
                    continue;
                const QByteArray prefix = it->first.chopped(1);
                if (path.startsWith(prefix) && prefix.size() > bestLength) {
                    chosen = it;
                    bestLength = prefix.size();
                }
            }
        }
        // An empty list counts as no script, and an exact path with an empty list does not fall
        // back to a matching pattern.
        if (chosen == scripts.end() || chosen->second.isEmpty())
            return std::nullopt;
        QList<ScriptedAnswer>& answers = chosen->second;
        // Copied before the removal, which would leave a reference to the front dangling. A list
        // of A, B answers A, B, B and so on.
        const ScriptedAnswer answer = answers.front();
        if (answers.size() > 1)
            answers.removeFirst();
        return answer;
    }

    // Sleeps, waking early when the server stops. False when it stops.
    bool waitUnlessStopping(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex);
        // wait_for() returns the value of the predicate, so true means stopping and a full sleep
        // gives false; hence the negation. The predicate also absorbs spurious wake-ups.
        return !wake.wait_for(lock, duration, [this] { return stopping; });
    }

    // Waits for releaseHeld(). False when the server stops first.
    bool waitForRelease() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return released || stopping; });
        // When both flags are set, stopping wins and the held answer is not sent.
        return !stopping;
    }

    // Runs on a server thread. The answer is chosen on arrival, before any waiting, so scripts
    // changed during a delay or a hold do not affect this request. The mutex is not held while
    // unscriptedAnswer() runs, so an override may call methods that lock it.
    void handle(const httplib::Request& req, httplib::Response& res) {
        const SeenRequest request = record(req);
        const std::optional<ScriptedAnswer> scripted = takeScripted(request.path);
        const ScriptedAnswer answer = scripted ? *scripted : owner->unscriptedAnswer(request);
        // The delay comes first and the hold second. If the server stops during either, the
        // request gets a 503 and its thread is freed for stop().
        if ((answer.delayMs > 0 &&
             !waitUnlessStopping(std::chrono::milliseconds(answer.delayMs))) ||
            (answer.held && !waitForRelease())) {
            res.status = 503;
        } else {
            send(answer, res);
        }
        ++answered;
    }

    // Generated bytes take precedence over a body, and chunked over plain. In the first two cases
    // the library calls the provider back after this method has returned.
    void send(const ScriptedAnswer& answer, httplib::Response& res) {
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            res.set_header(stdBytes(name).c_str(), stdBytes(value));
        const std::string type = stdBytes(answer.contentType);
        if (answer.generatedBytes > 0) {
            sendGenerated(size_t(answer.generatedBytes), answer.chunked, type, res);
        } else if (answer.chunked) {
            // Shared ownership keeps the bytes alive for the provider, because the answer itself
            // is gone by the time they are sent.
            auto body = std::make_shared<const std::string>(stdBytes(answer.body));
            const int trickleMs = answer.trickleMs;
            res.set_chunked_content_provider(type, [this, body, trickleMs](
                                                       size_t offset, httplib::DataSink& sink) {
                // The offset is the number of body bytes already sent. An empty body therefore
                // ends on the first call, with just the closing chunk.
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                // One byte per call, each after its pause: 3 bytes at 100 ms take at least 300 ms.
                // Returning false on a stop breaks off the transfer.
                if (trickleMs > 0) {
                    if (!waitUnlessStopping(std::chrono::milliseconds(trickleMs)))
                        return false;
                    return sink.write(body->data() + offset, 1);
                }
                // A body of 100000 bytes goes out as pieces of 65536 and 34464.
                return sink.write(body->data() + offset, std::min(kPiece, body->size() - offset));
            });
        } else {
            if (!type.empty())
                res.set_header("Content-Type", type);
            else if (!answer.body.isEmpty())
                res.set_header("Content-Type", ""); // keeps the library from naming a type
            res.body = stdBytes(answer.body);
        }
    }

    void sendGenerated(size_t total, bool chunked, const std::string& type,
                       httplib::Response& res) {
        // One block shared by every generated response, so a huge body costs no memory of its own.
        // It is never modified.
        static const std::string filler(kPiece, 'x');
        if (chunked) {
            res.set_chunked_content_provider(
                type, [this, total](size_t offset, httplib::DataSink& sink) {
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    // The last piece is cut to what remains: a total of 150000 gives 65536, 65536
                    // and 18928.
                    const size_t n = std::min(filler.size(), total - offset);
                    if (!sink.write(filler.data(), n))
                        return false;
                    // Counted only after the write succeeded, so a client that hangs up stops the
                    // count.
                    generatedSent += qint64(n);
                    return true;
                });
        } else {
            // Here the total is announced as the content length. The library asks again with the
            // remaining length until everything is sent, so there is no closing call as in the
            // chunked case.
            res.set_content_provider(total, type,
                                     [this](size_t, size_t length, httplib::DataSink& sink) {
                                         const size_t n = std::min(filler.size(), length);
                                         if (!sink.write(filler.data(), n))
                                             return false;
                                         generatedSent += qint64(n);
                                         return true;
                                     });
        }
    }

    // Builds and configures a server without binding it. On failure it returns null and leaves the
    // reason in error.
    std::unique_ptr<httplib::Server> makeServer() {
        std::unique_ptr<httplib::Server> made;
        if (isHttps()) {
            const QByteArray cert = QFile::encodeName(options.certificateFile);
            const QByteArray key = QFile::encodeName(options.keyFile);
            made = std::make_unique<httplib::SSLServer>(cert.constData(), key.constData());
        } else if (!options.certificateFile.isEmpty() || !options.keyFile.isEmpty()) {
            error = QStringLiteral("HTTPS needs both a certificate and a key");
            return nullptr;
        } else {
            made = std::make_unique<httplib::Server>();
        }
        // The TLS server loads its files in its constructor and reports a failure only through
        // this test; a plain server passes it.
        if (!made->is_valid()) {
            error = QStringLiteral("cannot load the certificate or the key");
            return nullptr;
        }
        made->set_tcp_nodelay(true);
        // A limit of one request makes the server close each connection after its answer.
        if (options.oneRequestPerConnection)
            made->set_keep_alive_max_count(1);
        // The library's default (SO_REUSEPORT) lets a second server bind a port already in use
        // and silently share its connections: allow only a quick restart after a close.
        made->set_socket_options([](socket_t sock) {
            int yes = 1;
#ifdef _WIN32
            // On Windows SO_REUSEADDR would itself let another socket take over the port, so
            // exclusive use is requested there.
            setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&yes),
                       sizeof(yes));
#else
            // Elsewhere this permits binding again while old connections still linger in
            // TIME_WAIT, but not beside a live listener.
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
        });
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            handle(req, res);
        };
        // Matches every path, so the choice of the answer is left to handle(). The library sends
        // HEAD requests to the GET handler as well.
        const std::string any = ".*";
        made->Get(any, handler);
        made->Post(any, handler);
        made->Put(any, handler);
        made->Patch(any, handler);
        made->Delete(any, handler);
        made->Options(any, handler);
        // A request without Content-Length or Transfer-Encoding has no body (a sign-out may come
        // so), but the library would refuse such a POST with 400: answer it before the body is
        // read.
        made->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // Either header announces a body, and such requests take the normal route so that the
            // body is read before handle() records it.
            const bool carriesBody =
                req.has_header("Content-Length") || req.has_header("Transfer-Encoding");
            const bool methodWithBody = req.method == "POST" || req.method == "PUT" ||
                                        req.method == "PATCH" || req.method == "DELETE";
            if (carriesBody || !methodWithBody)
                return httplib::Server::HandlerResponse::Unhandled;
            handle(req, res);
            // Ends the processing here; the regular handler does not run, so the request is
            // recorded and answered once.
            return httplib::Server::HandlerResponse::Handled;
        });
        // Covers an exception thrown by a handler, for instance from an override of
        // unscriptedAnswer().
        made->set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                       std::exception_ptr) { res.status = 500; });
        return made;
    }
};

// The owner pointer is only stored here. Virtual calls through it begin with the first request,
// after start().
ScriptedServer::ScriptedServer(Options options) : d(std::make_unique<Impl>()) {
    d->owner = this;
    d->options = std::move(options);
}

ScriptedServer::ScriptedServer() : ScriptedServer(Options{}) {}

// A derived class that overrides unscriptedAnswer() must call stop() in its own destructor: by the
// time this one runs, the derived part is already destroyed. A second stop() does nothing.
ScriptedServer::~ScriptedServer() {
    stop();
}

// Returns true at once if already running. Binding happens on the caller's thread, so a port in
// use is reported directly and the actual port is known on return. After a failure no server is
// kept, and start() can be called again.
bool ScriptedServer::start() {
    if (d->server)
        return true;
    d->error.clear();
    std::unique_ptr<httplib::Server> server = d->makeServer();
    if (!server)
        return false;
    const std::string host = d->options.host.toStdString();
    int port = -1;
    if (d->options.port == 0)
        port = server->bind_to_any_port(host);
    else if (server->bind_to_port(host, d->options.port))
        port = d->options.port;
    if (port <= 0) {
        d->error =
            QStringLiteral("cannot listen on %1 port %2").arg(d->options.host).arg(d->options.port);
        return false;
    }
    d->port = port;
    {
        std::lock_guard lock(d->mutex);
        // Cleared for a restart after stop(); otherwise each delayed or held answer would end in a
        // 503 at once.
        d->stopping = false;
    }
    d->server = std::move(server);
    // The thread uses a plain pointer, valid because stop() joins the thread before it destroys
    // the server.
    httplib::Server* s = d->server.get();
    d->listenEnded = false;
    d->thread = std::thread([s, impl = d.get()] {
        s->listen_after_bind();
        // Also set when listening fails straight away, which lets the wait below end in that case
        // too.
        impl->listenEnded = true;
    });
    // stop() can only end a loop that has started: wait until it has.
    while (!s->is_running() && !d->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters: waiting handlers are woken first, because the listening loop ends only after
// its handlers have, and the join would hang on a held answer.
void ScriptedServer::stop() {
    if (!d->server)
        return;
    {
        // Changed under the mutex so that a handler between its test and its sleep cannot miss the
        // notification.
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    d->server.reset();
}

QString ScriptedServer::errorString() const {
    return d->error;
}

bool ScriptedServer::isHttps() const {
    return d->isHttps();
}

// Zero before the first successful start. The last port stays readable after stop().
quint16 ScriptedServer::port() const {
    return quint16(d->port.load());
}

QUrl ScriptedServer::baseUrl() const {
    QUrl url;
    url.setScheme(isHttps() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(d->options.host);
    url.setPort(d->port.load());
    return url;
}

// Plain text joining, so the path must begin with "/" and may carry a query.
QUrl ScriptedServer::url(const QString& path) const {
    return QUrl(baseUrl().toString() + path);
}

void ScriptedServer::script(const QByteArray& path, const ScriptedAnswer& answer) {
    scriptSequence(path, {answer});
}

// Replaces the whole earlier list for the path, including answers not yet used.
void ScriptedServer::scriptSequence(const QByteArray& path, const QList<ScriptedAnswer>& answers) {
    std::lock_guard lock(d->mutex);
    d->scripts[path] = answers;
}

void ScriptedServer::clearScripts() {
    std::lock_guard lock(d->mutex);
    d->scripts.clear();
}

// The flag stays set: answers marked as held that come later no longer wait.
void ScriptedServer::releaseHeld() {
    {
        std::lock_guard lock(d->mutex);
        d->released = true;
    }
    d->wake.notify_all();
}

QList<SeenRequest> ScriptedServer::seenRequests() const {
    std::lock_guard lock(d->mutex);
    return d->seen;
}

// Empties the list only; requestCount() keeps its total.
void ScriptedServer::clearSeenRequests() {
    std::lock_guard lock(d->mutex);
    d->seen.clear();
}

qsizetype ScriptedServer::requestCount() const {
    std::lock_guard lock(d->mutex);
    return d->seenCount;
}

// Lags behind requestCount() while requests are delayed or held.
qsizetype ScriptedServer::answeredCount() const {
    return d->answered.load();
}

qint64 ScriptedServer::generatedBytesSent() const {
    return d->generatedSent.load();
}

// With the content type cleared, send() names no type for an empty body.
ScriptedAnswer ScriptedServer::unscriptedAnswer(const SeenRequest&) const {
    ScriptedAnswer notFound;
    notFound.status = 404;
    notFound.contentType.clear();
    return notFound;
}

} // namespace pizarra::demo
