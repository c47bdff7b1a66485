#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace pizarra::demo {

// Demo credentials; printed at start and written in the README.
inline constexpr auto kDemoUser = "demo";
inline constexpr auto kDemoPassword = "pizarra2026";
inline constexpr auto kDemoUserId = "demo-0001";

// A demo day in about 20 minutes: results fill in while someone watches.
inline constexpr double kDemoClockSpeed = 72.0;

// A scripted answer that replaces the normal one for a path.
struct ScriptedAnswer {
    int status = 200;
    // Empty: the answer names no content type. With a body, the HTTP library insists on writing a
    // Content-Type header, so it goes out with an empty value (no type, no charset).
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    int delayMs = 0;   // wait before answering (a hanging service: a long delay)
    bool held = false; // then wait until releaseHeld() (or stop()) before answering
};

// A request as the service saw it, for tests.
struct SeenRequest {
    QByteArray method;
    QByteArray path; // the request target exactly as sent: percent-encoding kept
    QByteArray body;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// The demo results service: a real HTTP(S) server on loopback speaking the results service's API.
class DemoService {
public:
    struct Options {
        quint16 port = 0;        // 0: any free port
        QString certificateFile; // with keyFile: serve HTTPS
        QString keyFile;
        double clockSpeed = 1.0;             // demo day runs this many times faster than real time
        std::optional<QDateTime> fixedClock; // tests: the service's "now"
    };

    explicit DemoService(Options options);
    DemoService(); // defaults
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Starts listening on 127.0.0.1 in a thread of its own. False when it cannot listen, when the
    // certificate or key cannot be loaded, or when the animal catalog cannot be read.
    bool start();
    void stop();
    quint16 port() const;
    QUrl baseUrl() const; // http(s)://127.0.0.1:<port>

    // Tests: script the next answers for a path ("/api/signin", "/resultados/", "/api/signout/*").
    // A scripted answer is used for every request to that path until cleared. Paths are compared
    // decoded and without the query; a path ending in "*" matches every path it begins.
    void script(const QByteArray& path, const ScriptedAnswer& answer);
    void clearScripts();
    // Tests: lets every held answer go out, those waiting now and those to come. A test decides
    // so when an answer comes, whatever the speed of the machine.
    void releaseHeld();
    // Tests: set the service's clock. It then stands still at that moment.
    void setClock(const QDateTime& now);
    // The service's "now": the fixed clock, or the demo clock running at clockSpeed.
    QDateTime clock() const;
    // The most recent requests, oldest first (the list keeps the last kSeenRequestsKept).
    QList<SeenRequest> seenRequests() const;
    void clearSeenRequests();
    static constexpr qsizetype kSeenRequestsKept = 1000;

    // Where a demo clock starts for the local time now: now itself while draws are under way, and
    // 10:30 of the same day at night (before the first draw or once every draw is done).
    static QDateTime startingClock(const QDateTime& now);

    // The results document the service would serve at its current clock.
    QByteArray resultsDocument() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pizarra::demo
