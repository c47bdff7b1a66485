/*
 * Brings up a board session with its observers and blocks in nested event loops while frames and
 * results arrive.
 */
#include "watched_board.h"

#include <cstdio>

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

pizarra::Periods ticksByHand(bool bannerToo) {
    constexpr int kHourMs = 3'600'000;
    pizarra::Periods periods;
    periods.refreshMs = kHourMs;
    periods.alternationMs = kHourMs;
    // Without bannerToo the advertising period keeps its default.
    if (bannerToo)
        periods.advertisingMs = kHourMs;
    return periods;
}

bool WatchedBoard::start() {
    if (!m_session.start())
        return false;
    // The order matters: the log takes the started session's window, and the watch keeps a
    // reference to the log. log() and watch() may be called only after this.
    m_log = std::make_unique<FrameLog>(m_session.window());
    m_watch = std::make_unique<ResultsWatch>(m_session, *m_log);
    return true;
}

bool WatchedBoard::showResults() {
    if (!start())
        return false;
    if (waitFor(
            m_watch.get(), &ResultsWatch::resultsShownAt,
            [this] { return m_watch->resultsShown(); }, kResultsTimeoutMs))
        return true;
    std::fprintf(stderr, "perf_board: no results on screen within %d s\n",
                 kResultsTimeoutMs / 1000);
    return false;
}
