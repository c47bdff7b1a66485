// The board under measurement, for the performance harness (bench/perf/run.sh). It shows a board
// the way `pizarra --demo` does and times what can only be seen from inside: frames and the GUI
// thread. Figures go to stdout as "@name=value" lines.
//
//   perf_board startup
//       Start-up: process start (PERF_T0_NS, set by `perf_probe launch`) to the first frame and
//       to the first frame that shows results. Exits once results are on screen.
//   perf_board slides --board main|doble [--count N]
//       The frames of N slides, driven as the refresh tick (main: the Animalitos strip) or the
//       alternation tick (doble: the both-boards view) drives them, after the rendering rate of
//       the board standing still.
//   perf_board refresh [--count N]
//       GUI-thread CPU time of one refresh, from the fetch to the scene that shows its panels, on
//       the demo document and on one ten times larger, served by the loopback service: the
//       median of N refreshes that bring the same results and of N that bring new ones.
//   perf_board run --board B [--speedup F] [--seconds S]
//       Just the board, every period divided by F (a sped-up day for memory soaks).
//
// Common option: --size WxH (default 1920x1080).

#include "animalitos_state.h"
#include "bench_documents.h"
#include "board_session.h"
#include "figures.h"
#include "frame_log.h"
#include "lottery_results_page_state.h"
#include "paging.h"
#include "perf_stats.h"
#include "proc_files.h"
#include "results_watch.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int kResultsTimeoutMs = 60'000;
constexpr int kHourMs = 3'600'000;
constexpr double kNsPerMs = 1e6;

// Lets the event loop run for ms, without waking it meanwhile.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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

// A board session with its frames logged and its results watched.
class WatchedBoard {
public:
    explicit WatchedBoard(const BoardSession::Options& options) : m_session(options) {}

    bool start() {
        if (!m_session.start())
            return false;
        m_log = std::make_unique<FrameLog>(m_session.window());
        m_watch = std::make_unique<ResultsWatch>(m_session, *m_log);
        return true;
    }
    // Starts, then runs the event loop until results are on screen.
    bool showResults() {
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

    BoardSession& session() { return m_session; }
    FrameLog& log() { return *m_log; }
    ResultsWatch& watch() { return *m_watch; }

private:
    BoardSession m_session;
    std::unique_ptr<FrameLog> m_log;
    std::unique_ptr<ResultsWatch> m_watch;
};

// Periods for measurements that drive the ticks themselves: the others wait an hour.
pizarra::Periods ticksByHand(bool bannerToo) {
    pizarra::Periods periods;
    periods.refreshMs = kHourMs;
    periods.alternationMs = kHourMs;
    if (bannerToo)
        periods.advertisingMs = kHourMs;
    return periods;
}

int startup(const BoardSession::Options& options) {
    const qint64 t0 = qEnvironmentVariable("PERF_T0_NS").toLongLong();
    if (t0 <= 0) {
        std::fprintf(stderr, "perf_board startup: run it through `perf_probe launch`\n");
        return 2;
    }
    WatchedBoard board(options);
    if (!board.start())
        return 1;
    ResultsWatch& watch = board.watch();
    QObject::connect(&watch, &ResultsWatch::firstFrame, [t0](qint64 ns) {
        perf::printFigure("first_frame_ms", double(ns - t0) / kNsPerMs);
    });
    QObject::connect(&watch, &ResultsWatch::resultsShownAt, [t0](qint64 ns) {
        perf::printFigure("first_results_ms", double(ns - t0) / kNsPerMs);
        QCoreApplication::quit();
    });
    QTimer::singleShot(kResultsTimeoutMs, [] {
        std::fprintf(stderr, "perf_board: no results on screen in time\n");
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}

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
        board->refreshTick();
        return *moved;
    };
}

int slides(BoardSession::Options options, int count) {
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
            alternation->alternationTick();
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

// CPU time of the GUI thread, readable from any thread.
class GuiThreadClock {
public:
    GuiThreadClock() { pthread_getcpuclockid(pthread_self(), &m_clock); }
    std::int64_t nowNs() const {
        timespec ts{};
        clock_gettime(m_clock, &ts);
        return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }

private:
    clockid_t m_clock{};
};

struct RefreshTimes {
    std::vector<double> totalMs;   // fetch to the scene that shows the panels
    std::vector<double> toModelMs; // fetch to the panel model updated (decode, parse, build)
};

// GUI-thread time of one refresh per body, the service answering each with that body. Frames that
// the GUI thread synchronizes and renders meanwhile (the software and basic render loops render on
// it) are other work and are left out.
RefreshTimes timeRefreshes(BoardSession& session, BoardState* board,
                           const std::vector<QByteArray>& bodies) {
    const GuiThreadClock clock;
    QThread* const gui = QThread::currentThread();
    std::atomic<bool> armed{false};
    std::atomic<bool> built{false};
    std::atomic<std::int64_t> atSync{0};
    std::int64_t atModel = 0;
    std::atomic<std::int64_t> frameFrom{0};
    std::atomic<std::int64_t> otherFramesNs{0};
    QEventLoop loop;
    QObject context;
    // The scene is synchronized after the items are polished, the GUI thread waiting meanwhile.
    QObject::connect(
        session.window(), &QQuickWindow::beforeSynchronizing, &context,
        [&] {
            if (!armed.load())
                return;
            const std::int64_t now = clock.nowNs();
            if (!built.load()) {
                if (QThread::currentThread() == gui)
                    frameFrom.store(now);
                return;
            }
            atSync.store(now);
            armed.store(false);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QObject::connect(
        session.window(), &QQuickWindow::frameSwapped, &context,
        [&] {
            if (armed.load() && frameFrom.load() > 0 && QThread::currentThread() == gui) {
                otherFramesNs.fetch_add(clock.nowNs() - frameFrom.load());
                frameFrom.store(0);
            }
        },
        Qt::DirectConnection);
    QObject::connect(board, &BoardState::built, &context, [&] {
        if (!armed.load() || built.load())
            return;
        atModel = clock.nowNs();
        built.store(true);
        session.window()->update(); // a frame even when no visible panel changed
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    RefreshTimes times;
    for (const QByteArray& body : bodies) {
        pizarra::demo::ScriptedAnswer answer;
        answer.body = body;
        session.service().script("/resultados/", answer);
        built.store(false);
        frameFrom.store(0);
        otherFramesNs.store(0);
        armed.store(true);
        const std::int64_t before = clock.nowNs();
        board->fetchData();
        deadline.start(10'000);
        loop.exec();
        deadline.stop();
        if (armed.load()) {
            std::fprintf(stderr, "perf_board: a refresh did not reach the screen\n");
            return {};
        }
        const std::int64_t other = otherFramesNs.load();
        times.totalMs.push_back(double(atSync.load() - before - other) / kNsPerMs);
        times.toModelMs.push_back(double(atModel - before - other) / kNsPerMs);
        runFor(300);
    }
    return times;
}

int refresh(BoardSession::Options options, int count) {
    // No tick fires by itself: every refresh measured is the one asked for.
    options.periods = ticksByHand(true);
    options.board = QStringLiteral("main");
    WatchedBoard board(options);
    if (!board.showResults())
        return 1;
    BoardSession& session = board.session();
    runFor(2000);

    // Two moments of the demo day, from the service itself so that its advertising links work.
    using namespace pizarra::bench;
    auto documentAt = [&session](QTime time) {
        session.service().setClock(QDateTime(lateInTheDay().date(), time));
        return documentOf(session.service().resultsDocument());
    };
    const pizarra::Json morning = documentAt(QTime(12, 0));
    const pizarra::Json night = documentAt(lateInTheDay().time());
    const struct {
        const char* name;
        pizarra::Json documents[2];
    } sizes[] = {
        {"refresh_demo", {morning, night}},
        {"refresh_larger", {largerDocument(morning), largerDocument(night)}},
    };
    for (const auto& size : sizes) {
        const QByteArray a = QByteArray::fromStdString(size.documents[0].dump());
        const QByteArray b = QByteArray::fromStdString(size.documents[1].dump());
        // The same results again (after one answer that changes them), then new results each time.
        std::vector<QByteArray> bodies(std::size_t(count) + 1, a);
        for (int i = 0; i < count; ++i)
            bodies.push_back(i % 2 == 0 ? b : a);
        const RefreshTimes times = timeRefreshes(session, board.watch().board(), bodies);
        if (times.totalMs.empty())
            return 1;
        std::fprintf(stderr,
                     "perf_board: %s, bodies of %lld bytes, GUI-thread ms to the model / to the "
                     "scene:",
                     size.name, static_cast<long long>(b.size()));
        for (std::size_t i = 0; i < times.totalMs.size(); ++i)
            std::fprintf(stderr, "%s %.2f/%.2f", i == 1 || i == std::size_t(count) + 1 ? " |" : "",
                         times.toModelMs[i], times.totalMs[i]);
        std::fprintf(stderr, "\n");
        const auto same = times.totalMs.begin() + 1;
        const auto fresh = same + count;
        perf::printFigure((std::string(size.name) + "_same_ms").c_str(),
                          perf::median(std::vector<double>(same, fresh)));
        perf::printFigure((std::string(size.name) + "_new_ms").c_str(),
                          perf::median(std::vector<double>(fresh, times.totalMs.end())));
    }
    return 0;
}

int run(const BoardSession::Options& options, int seconds) {
    BoardSession session(options);
    if (!session.start())
        return 1;
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    BoardSession::prepareProcess();
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("mode"),
                                 QStringLiteral("startup, slides, refresh or run"));
    const QCommandLineOption boardOption(QStringLiteral("board"), QStringLiteral("main or doble"),
                                         QStringLiteral("id"), QStringLiteral("main"));
    const QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("repetitions"),
                                         QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption speedupOption(QStringLiteral("speedup"),
                                           QStringLiteral("periods divided by"),
                                           QStringLiteral("f"), QStringLiteral("1"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("run time (0: until killed)"),
                                           QStringLiteral("s"), QStringLiteral("0"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("window size"),
                                        QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    parser.addOptions({boardOption, countOption, speedupOption, secondsOption, sizeOption});
    parser.addHelpOption();
    parser.process(app);

    BoardSession::Options options;
    options.board = parser.value(boardOption);
    options.speedup = parser.value(speedupOption).toDouble();
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    options.size = QSize(size.value(0).toInt(), size.value(1).toInt());
    const int count = parser.value(countOption).toInt();
    const QString mode = parser.positionalArguments().value(0);
    if (options.speedup <= 0 || options.size.isEmpty() || count <= 0) {
        std::fprintf(stderr, "perf_board: bad --speedup, --size or --count\n");
        return 2;
    }
    if (mode == QLatin1String("startup"))
        return startup(options);
    if (mode == QLatin1String("slides"))
        return slides(options, count);
    if (mode == QLatin1String("refresh"))
        return refresh(options, count);
    if (mode == QLatin1String("run"))
        return run(options, parser.value(secondsOption).toInt());
    parser.showHelp(2);
}
