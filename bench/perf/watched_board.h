#pragma once

#include "board_session.h"
#include "frame_log.h"
#include "periods.h"
#include "results_watch.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <memory>

// What perf_board's measurements share: a board session with its frames logged and its results
// watched, and ways to let the event loop run while they wait.

// Lets the event loop run for ms, without waking it meanwhile.
void runFor(int ms);

// Runs the event loop until ready() holds (checked whenever signal fires) or the timeout.
template <typename Sender, typename Signal>
bool waitFor(Sender* sender, Signal signal, const std::function<bool()>& ready, int timeoutMs) {
    if (ready())
        return true;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&] {
        if (ready())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ready();
}

// Periods for measurements that drive the ticks themselves: the others wait an hour.
pizarra::Periods ticksByHand(bool bannerToo);

class WatchedBoard {
public:
    static constexpr int kResultsTimeoutMs = 60'000;

    explicit WatchedBoard(const BoardSession::Options& options) : m_session(options) {}

    bool start();
    // Starts, then runs the event loop until results are on screen.
    bool showResults();

    BoardSession& session() { return m_session; }
    FrameLog& log() { return *m_log; }
    ResultsWatch& watch() { return *m_watch; }

private:
    BoardSession m_session;
    std::unique_ptr<FrameLog> m_log;
    std::unique_ptr<ResultsWatch> m_watch;
};
