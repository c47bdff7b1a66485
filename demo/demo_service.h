#pragma once

#include "demo_account.h"
#include "scripted_server.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace pizarra::demo {

// The demo results service: a real HTTP(S) server on 127.0.0.1 speaking the results service's API.
// Tests script its answers like those of any ScriptedServer; what is not scripted gets the demo's.
class DemoService : public ScriptedServer {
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
    ~DemoService() override;

    // Starts listening on 127.0.0.1 in a thread of its own. False when it cannot listen, when the
    // certificate or key cannot be loaded, or when the animal catalog cannot be read.
    bool start() override;

    // Tests: set the service's clock. It then stands still at that moment.
    void setClock(const QDateTime& now);
    // The service's "now": the fixed clock, or the demo clock running at clockSpeed.
    QDateTime clock() const;

    // Where a demo clock starts for the local time now: now itself while draws are under way, and
    // 10:30 of the same day at night (before the first draw or once every draw is done).
    static QDateTime startingClock(const QDateTime& now);

    // The results document the service would serve at its current clock.
    QByteArray resultsDocument() const;

protected:
    ScriptedAnswer unscriptedAnswer(const SeenRequest& request) const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pizarra::demo
