#include "board_slides.h"

#include "figures.h"
#include "lottery_results_page_state.h"
#include "paging.h"
#include "perf_stats.h"
#include "proc_files.h"
#include "screen_frames.h"
#include "watched_board.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Starts one slide and returns when it started; nothing when the tick did not move anything.
using SlideTrigger = std::function<std::optional<std::int64_t>()>;

// The both-boards view makes the incoming board on the tick and starts its slide on the next
// frame: its slide is timed from that start, and the pause before it reported apart.
SlideTrigger boardSlides(LotteryResultsPageState* alternation, QObject* slide,
                         std::vector<double>* pausesMs) {
    return [alternation, slide, pausesMs] {
        const qint64 tick = perf::monotonicNs();
        BoardSession::fire(alternation, "alternationTimer");
        QElapsedTimer waited;
        waited.start();
        while (!slide->property("running").toBool() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!slide->property("running").toBool())
            return std::optional<std::int64_t>();
        const std::int64_t start = perf::monotonicNs();
        pausesMs->push_back(double(start - tick) / 1e6);
        return std::optional<std::int64_t>(start);
    };
}

// The Animalitos strip moves on a refresh tick unless its page is clamped to where it stands.
SlideTrigger stripSlides(BoardState* board) {
    auto target = std::make_shared<int>(0); // the strip starts on page 0
    auto moved = std::make_shared<bool>(false);
    QObject::connect(board, &BoardState::animateToPage, board, [board, target, moved](int page) {
        const int to = std::clamp(page, 0, pizarra::lastReachablePage(board->panelCount()));
        *moved = to != *target;
        *target = to;
    });
    return [board, moved] {
        // The tick's own work delays the slide's first frame: the slide is timed from the tick.
        const std::int64_t start = perf::monotonicNs();
        *moved = false;
        BoardSession::fire(board, "refreshTimer");
        return *moved ? std::optional<std::int64_t>(start) : std::nullopt;
    };
}

// Runs the event loop for ms and returns when the property named flag of mover (true while it
// moves) last turned false, 0 if it never did. Looked at every few milliseconds.
std::int64_t runWatchingStop(QObject* mover, const char* flag, int ms) {
    std::int64_t stopped = 0;
    bool wasMoving = mover->property(flag).toBool();
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const bool moving = mover->property(flag).toBool();
        if (wasMoving && !moving)
            stopped = perf::monotonicNs();
        wasMoving = moving;
    });
    look.start();
    runFor(ms);
    return stopped;
}

} // namespace

int measureSlides(BoardSession::Options options, int count) {
    const bool both = options.board == QLatin1String("doble");
    // Only the driven tick slides; the banner keeps its own pace, as it does on a real board.
    const pizarra::Periods periods = ticksByHand(false);
    options.periods = periods;
    const ScreenFrames screen;
    WatchedBoard board(options);
    if (!board.showResults())
        return 1;
    const FrameLog& log = board.log();

    // Settled (pictures loaded and faded in), the board should stand still.
    runFor(3000);
    const qint64 idleFrom = perf::monotonicNs();
    runFor(5000);
    perf::printFigure("idle_fps",
                      perf::framesPerSecond(log.swaps(), idleFrom, perf::monotonicNs()));

    SlideTrigger trigger;
    std::vector<double> pausesMs;
    // What moves, and its flag that is true while it does.
    QObject* mover = nullptr;
    const char* movingFlag = "";
    if (both) {
        auto* alternation = board.session().findInScene<LotteryResultsPageState>().value(0);
        QObject* slide = alternation && alternation->parent()
                             ? alternation->parent()->findChild<QObject*>(u"boardSlide"_qs)
                             : nullptr;
        if (!slide) {
            std::fprintf(stderr, "perf_board: no both-boards view on screen\n");
            return 1;
        }
        trigger = boardSlides(alternation, slide, &pausesMs);
        mover = slide;
        movingFlag = "running";
    } else {
        trigger = stripSlides(board.watch().board());
        for (QQuickItem* item : board.session().findInScene<QQuickItem>()) {
            if (item->objectName() == u"panelStrip"_qs)
                mover = item;
        }
        movingFlag = "sliding";
        if (!mover) {
            std::fprintf(stderr, "perf_board: no strip on screen\n");
            return 1;
        }
    }

    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> stops;
    for (int i = 0; i < count; ++i) {
        bool started = false;
        for (int tick = 0; tick < 50 && !started; ++tick) {
            if (const std::optional<std::int64_t> start = trigger()) {
                starts.push_back(*start);
                started = true;
            }
        }
        if (!started) {
            std::fprintf(stderr, "perf_board: the strip does not move\n");
            return 1;
        }
        stops.push_back(runWatchingStop(mover, movingFlag, periods.animationMs + 1500));
    }
    if (!pausesMs.empty())
        perf::printFigure("slide_pause_ms", perf::median(pausesMs));
    const std::int64_t now = perf::monotonicNs();
    const std::int64_t duration = std::int64_t(periods.animationMs) * 1'000'000;
    perf::printSlides(log.swaps(), starts, duration, now, {}, stops);
    if (screen.available())
        perf::printSlides(screen.frames(), starts, duration, now, "screen_", stops);
    return 0;
}
