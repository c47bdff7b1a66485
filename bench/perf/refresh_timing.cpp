#include "refresh_timing.h"

#include "bench_documents.h"
#include "figures.h"
#include "perf_stats.h"
#include "watched_board.h"

#include <QQuickWindow>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kNsPerMs = 1e6;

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
        // A refresh tick: the fetch, then the rebuild when the answer is in.
        BoardSession::fire(board, "refreshTimer");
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

} // namespace

int measureRefreshes(BoardSession::Options options, int count) {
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
