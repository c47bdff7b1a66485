#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

namespace pizarra::demo {

// An answer scripted for a path, replacing the one the server would give on its own.
struct ScriptedAnswer {
    int status = 200;
    // Empty: the answer names no content type. With a body, the HTTP library insists on writing a
    // Content-Type header, so it goes out with an empty value (no type, no charset).
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    int delayMs = 0;   // wait before answering (a hanging service: a long delay)
    bool held = false; // then wait until releaseHeld() (or stop()) before answering
    // More headers: Location, Set-Cookie, Content-Encoding...
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    bool chunked = false; // stream the body without a Content-Length
    int trickleMs = 0;    // chunked: one byte of body every trickleMs (0: 64 KiB pieces)
    // When set, the body is this many filler bytes made while sending, never held in memory,
    // with a Content-Length unless chunked: answers far larger than a test may hold.
    qint64 generatedBytes = 0;

    static ScriptedAnswer json(const QByteArray& body, int status = 200) {
        ScriptedAnswer a;
        a.status = status;
        a.body = body;
        return a;
    }
    static ScriptedAnswer bytes(const QByteArray& body, const QByteArray& contentType,
                                int status = 200) {
        ScriptedAnswer a = json(body, status);
        a.contentType = contentType;
        return a;
    }
};

// A request as the server saw it.
struct SeenRequest {
    QByteArray method;
    QByteArray path;   // percent-decoded, without the query
    QByteArray target; // the request target exactly as sent: percent-encoding and query kept
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers; // as sent, in order

    // The first header of that name (compared without case).
    std::optional<QByteArray> header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const { return header(name).has_value(); }
    QByteArray contentType() const { return header("Content-Type").value_or(QByteArray()); }
};

// A real HTTP(S) server on a loopback address, in a thread of its own, whose answers can be
// scripted per path and which records every request. The demo service is one; tests use it
// bare, where nothing scripted answers 404.
class ScriptedServer {
public:
    struct Options {
        QString host = QStringLiteral("127.0.0.1");
        quint16 port = 0;        // 0: any free port
        QString certificateFile; // with keyFile (PEM): serve HTTPS
        QString keyFile;
        // Close each connection after its answer, so that no idle kept-alive connection holds
        // stop() for the library's keep-alive time. Off: connections are kept as the library
        // keeps them.
        bool oneRequestPerConnection = false;
    };

    explicit ScriptedServer(Options options);
    ScriptedServer(); // plain HTTP on 127.0.0.1, any free port
    virtual ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Binds and starts serving. False, with errorString(), when it cannot listen or cannot load
    // the certificate or the key.
    virtual bool start();
    // Ends the serving thread. Held answers and scripted delays are cut short, never waited for.
    void stop();
    QString errorString() const;

    bool isHttps() const;
    quint16 port() const;
    QUrl baseUrl() const;                // http(s)://<host>:<port>
    QUrl url(const QString& path) const; // baseUrl() followed by path ("/resultados/")

    // Every request for path gets this answer until the scripts are cleared. Paths are compared
    // decoded and without the query; a path ending in "*" matches every path it begins (the
    // longest such prefix wins, an exact path before any).
    void script(const QByteArray& path, const ScriptedAnswer& answer);
    // Requests for path take these answers in turn; the last one repeats.
    void scriptSequence(const QByteArray& path, const QList<ScriptedAnswer>& answers);
    void clearScripts();
    // Lets every held answer go out, those waiting now and those to come. A test decides so when
    // an answer comes, whatever the speed of the machine.
    void releaseHeld();

    // The most recent requests, oldest first (the list keeps the last kSeenRequestsKept: a demo
    // runs for days).
    QList<SeenRequest> seenRequests() const;
    void clearSeenRequests();
    static constexpr qsizetype kSeenRequestsKept = 1000;
    // Requests received since the start, cleared lists included.
    qsizetype requestCount() const;
    // Requests whose answer has been handed to the connection.
    qsizetype answeredCount() const;
    // Bytes of generated bodies written to the sockets so far.
    qint64 generatedBytesSent() const;

protected:
    // The answer to a request that no script covers; called from the server's threads.
    virtual ScriptedAnswer unscriptedAnswer(const SeenRequest& request) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pizarra::demo
