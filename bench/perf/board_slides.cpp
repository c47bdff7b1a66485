#include "board_slides.h"

#include "figures.h"
#include "lottery_results_page_state.h"
#include "paging.h"
#include "perf_stats.h"
#include "proc_files.h"
#include "watched_board.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Starts one slide; false when the tick did not move anything.
using SlideTrigger = std::function<bool()>;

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
        *moved = false;
        BoardSession::fire(board, "refreshTimer");
        return *moved;
    };
}

} // namespace

int measureSlides(BoardSession::Options options, int count) {
    const bool both = options.board == QLatin1String("doble");
    // Only the driven tick slides; the banner keeps its own pace, as it does on a real board.
    const pizarra::Periods periods = ticksByHand(false);
    options.periods = periods;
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
    if (both) {
        auto* alternation = board.session().findInScene<LotteryResultsPageState>().value(0);
        if (!alternation) {
            std::fprintf(stderr, "perf_board: no both-boards view on screen\n");
            return 1;
        }
        trigger = [alternation] {
            BoardSession::fire(alternation, "alternationTimer");
            return true;
        };
    } else {
        trigger = stripSlides(board.watch().board());
    }

    std::vector<std::int64_t> starts;
    for (int i = 0; i < count; ++i) {
        bool started = false;
        for (int tick = 0; tick < 50 && !started; ++tick) {
            starts.push_back(perf::monotonicNs());
            started = trigger();
            if (!started)
                starts.pop_back();
        }
        if (!started) {
            std::fprintf(stderr, "perf_board: the strip does not move\n");
            return 1;
        }
        runFor(periods.animationMs + 1500);
    }
    perf::printSlides(log.swaps(), starts, std::int64_t(periods.animationMs) * 1'000'000,
                      perf::monotonicNs());
    return 0;
}
