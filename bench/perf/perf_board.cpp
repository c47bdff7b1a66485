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
//       the board standing still. A strip slide is timed from its tick; a both-boards slide from
//       its start, the pause from the tick (the incoming board being made) printed apart.
//   perf_board refresh [--count N]
//       GUI-thread CPU time of one refresh, from the fetch to the scene that shows its panels, on
//       the demo document and on one ten times larger, served by the loopback service: the
//       median of N refreshes that bring the same results and of N that bring new ones.
//   perf_board run --board B [--speedup F] [--seconds S]
//       Just the board, every period divided by F (a sped-up day for memory soaks).
//
// Common options: --size WxH (default 1920x1080), --renderer auto|software|opengl (default auto,
// chosen as pizarra chooses).

#include "board_session.h"
#include "board_slides.h"
#include "child_probe.h"
#include "figures.h"
#include "refresh_timing.h"
#include "watched_board.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr double kNsPerMs = 1e6;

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
    QTimer::singleShot(WatchedBoard::kResultsTimeoutMs, [] {
        std::fprintf(stderr, "perf_board: no results on screen in time\n");
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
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
    const std::unique_ptr<ChildProbe> rendererProbe = BoardSession::prepareProcess(argc, argv);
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
    const QCommandLineOption rendererOption(QStringLiteral("renderer"),
                                            QStringLiteral("auto, software or opengl"),
                                            QStringLiteral("mode"), QStringLiteral("auto"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("window size"),
                                        QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    parser.addOptions(
        {boardOption, countOption, speedupOption, secondsOption, sizeOption, rendererOption});
    parser.addHelpOption();
    parser.process(app);

    BoardSession::Options options;
    options.rendererProbe = rendererProbe.get();
    options.board = parser.value(boardOption);
    options.speedup = parser.value(speedupOption).toDouble();
    const QStringList size = parser.value(sizeOption).split(QLatin1Char('x'));
    options.size = QSize(size.value(0).toInt(), size.value(1).toInt());
    const int count = parser.value(countOption).toInt();
    const QString renderer = parser.value(rendererOption);
    if (renderer == QLatin1String("software"))
        options.renderer = pizarra::RendererRequest::Software;
    else if (renderer == QLatin1String("opengl"))
        options.renderer = pizarra::RendererRequest::OpenGl;
    else if (renderer != QLatin1String("auto")) {
        std::fprintf(stderr, "perf_board: --renderer wants auto, software or opengl\n");
        return 2;
    }
    const QString mode = parser.positionalArguments().value(0);
    if (options.speedup <= 0 || options.size.isEmpty() || count <= 0) {
        std::fprintf(stderr, "perf_board: bad --speedup, --size or --count\n");
        return 2;
    }
    if (mode == QLatin1String("startup"))
        return startup(options);
    if (mode == QLatin1String("slides"))
        return measureSlides(options, count);
    if (mode == QLatin1String("refresh"))
        return measureRefreshes(options, count);
    if (mode == QLatin1String("run"))
        return run(options, parser.value(secondsOption).toInt());
    parser.showHelp(2);
}
