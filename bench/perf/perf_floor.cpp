// The floor of the performance harness (bench/perf/run.sh): a minimal Qt Quick window of the
// board's size whose strip of five white cards slides as the board's does. It times its frames
// the same way perf_board does. Figures go to stdout as "@name=value" lines.
//
//   perf_floor --startup
//       Process start (PERF_T0_NS, set by `perf_probe launch`) to the first frame; then exits.
//   perf_floor --seconds S [--cycle-ms 30000] [--slide-ms 5000] [--first-slide-ms 30000]
//       Runs S seconds, then prints the rendering rate before the first slide and the frames of
//       every slide that finished.
//
// Common option: --size WxH (default 1920x1080).

#include "figures.h"
#include "frame_log.h"
#include "perf_stats.h"
#include "proc_files.h"
#include "screen_frames.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr double kNsPerMs = 1e6;
// Start-up settles this long before the rendering rate of a still window is counted.
constexpr std::int64_t kSettleNs = 2'000'000'000;

void report(const FrameLog& log, const ScreenFrames& screen,
            const std::vector<std::int64_t>& starts, int slideMs) {
    const std::vector<std::int64_t> swaps = log.swaps();
    const std::int64_t now = perf::monotonicNs();
    const std::int64_t duration = std::int64_t(slideMs) * 1'000'000;
    if (!swaps.empty()) {
        const std::int64_t stillFrom = swaps.front() + kSettleNs;
        const std::int64_t stillTo = starts.empty() ? now : starts.front();
        if (stillTo > stillFrom)
            perf::printFigure("idle_fps", perf::framesPerSecond(swaps, stillFrom, stillTo));
    }
    perf::printSlides(swaps, starts, duration, now);
    if (screen.available())
        perf::printSlides(screen.frames(), starts, duration, now, "screen_");
}

// When each slide starts, on the monotonic clock.
class SlideStarts : public QObject {
    Q_OBJECT
public:
    std::vector<std::int64_t> starts;
public slots:
    void record() { starts.push_back(perf::monotonicNs()); }
};

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption startupOption(QStringLiteral("startup"),
                                           QStringLiteral("exit after the first frame"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("run time"),
                                           QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption cycleOption(QStringLiteral("cycle-ms"),
                                         QStringLiteral("time between slides"),
                                         QStringLiteral("ms"), QStringLiteral("30000"));
    const QCommandLineOption slideOption(QStringLiteral("slide-ms"),
                                         QStringLiteral("slide duration"), QStringLiteral("ms"),
                                         QStringLiteral("5000"));
    const QCommandLineOption firstOption(QStringLiteral("first-slide-ms"),
                                         QStringLiteral("time to the first slide"),
                                         QStringLiteral("ms"), QStringLiteral("30000"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("window size"),
                                        QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    parser.addOptions(
        {startupOption, secondsOption, cycleOption, slideOption, firstOption, sizeOption});
    parser.addHelpOption();
    parser.process(app);

    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    const int seconds = parser.value(secondsOption).toInt();
    const int cycleMs = parser.value(cycleOption).toInt();
    const int slideMs = parser.value(slideOption).toInt();
    const int firstSlideMs = parser.value(firstOption).toInt();
    const bool startup = parser.isSet(startupOption);
    const qint64 t0 = qEnvironmentVariable("PERF_T0_NS").toLongLong();
    if (width <= 0 || height <= 0 || seconds <= 0 || cycleMs <= 0 || slideMs <= 0 ||
        firstSlideMs <= 0 || (startup && t0 <= 0)) {
        std::fprintf(stderr, "perf_floor: bad option (--startup needs `perf_probe launch`)\n");
        return 2;
    }

    const ScreenFrames screen;
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("cycleMs"), cycleMs},
                               {QStringLiteral("slideMs"), slideMs},
                               {QStringLiteral("firstSlideMs"), firstSlideMs}});
    view.setSource(QUrl(QStringLiteral("qrc:/perf/Floor.qml")));
    if (view.status() != QQuickView::Ready || !view.rootObject())
        return 1;
    FrameLog log(&view);
    SlideStarts starts;
    QObject::connect(view.rootObject(), SIGNAL(slideStarting()), &starts, SLOT(record()));
    if (startup) {
        QObject::connect(&log, &FrameLog::frameShown, &app,
                         [t0, shown = false](qint64 swapNs) mutable {
                             if (shown)
                                 return;
                             shown = true;
                             perf::printFigure("first_frame_ms", double(swapNs - t0) / kNsPerMs);
                             QCoreApplication::quit();
                         });
    } else {
        QTimer::singleShot(seconds * 1000, &app, [&] {
            report(log, screen, starts.starts, slideMs);
            QCoreApplication::quit();
        });
    }
    view.resize(width, height);
    view.show();
    return QCoreApplication::exec();
}

#include "perf_floor.moc"
