/*
 * Picks out the finished slides, has the frames of each worked out and prints a summary. Figures
 * go to stdout, while notes on long gaps go to stderr, out of the way of whoever parses the
 * figures. Times come in as nanoseconds and are printed as milliseconds.
 */
#include "figures.h"

#include "perf_stats.h"

#include <cstdio>

namespace perf {

namespace {
// The slide goal's "none over" figure.
constexpr double kLongGapMs = 50;
} // namespace

void printFigure(const char* name, double value) {
    std::printf("@%s=%.2f\n", name, value);
    // A piped stdout is buffered in blocks; flushing hands each figure over at once.
    std::fflush(stdout);
}

void printSlides(const std::vector<std::int64_t>& swapsNs,
                 const std::vector<std::int64_t>& startsNs, std::int64_t durationNs,
                 std::int64_t nowNs, const std::string& prefix,
                 const std::vector<std::int64_t>& stoppedNs) {
    std::vector<SlideFrames> each;
    std::vector<double> motionMs;
    for (std::size_t i = 0; i < startsNs.size(); ++i) {
        const std::int64_t start = startsNs[i];
        // A slide cut short by nowNs would seem to lack frames. One that starts at 1000 ms and
        // lasts 500 ms counts once nowNs reaches 1500 ms.
        if (start + durationNs > nowNs)
            continue;
        // 0 stands for a stop that was not seen or not given, and keeps the slide out of the
        // motion median.
        const std::int64_t stopped = i < stoppedNs.size() ? stoppedNs[i] : 0;
        each.push_back(
            slideFrames(swapsNs, start, motionDuration(swapsNs, start, durationNs, stopped)));
        if (stopped > start)
            motionMs.push_back(double(stopped - start) / 1e6);
    }
    if (each.empty())
        return;
    if (!motionMs.empty())
        printFigure((prefix + "slide_motion_ms").c_str(), median(motionMs));
    // Where the long gaps fall tells what stalls (a slide's start, its end, a refresh).
    for (std::size_t i = 0; i < each.size(); ++i) {
        // Gaps of 16, 17 and 60 ms are reported as one of 60 ms ending at 93 ms. The slide number
        // counts finished slides only.
        double at = 0;
        for (const double gap : each[i].gapsMs) {
            at += gap;
            if (gap > kLongGapMs)
                std::fprintf(stderr,
                             "%sslide %zu: a gap of %.0f ms ending %.0f ms after its start\n",
                             prefix.c_str(), i + 1, gap, at);
        }
    }
    const SlideSummary summary = summarize(each, durationNs);
    printFigure((prefix + "slides").c_str(), summary.slides);
    printFigure((prefix + "slide_frames").c_str(), summary.framesPerSlide);
    printFigure((prefix + "slide_expected").c_str(), summary.expectedPerSlide);
    printFigure((prefix + "slide_p50_ms").c_str(), summary.p50Ms);
    printFigure((prefix + "slide_p99_ms").c_str(), summary.p99Ms);
    printFigure((prefix + "slide_worst_ms").c_str(), summary.worstMs);
}

} // namespace perf
