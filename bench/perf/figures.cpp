#include "figures.h"

#include "perf_stats.h"

#include <cstdio>

namespace perf {

void printFigure(const char* name, double value) {
    std::printf("@%s=%.2f\n", name, value);
    std::fflush(stdout);
}

void printSlides(const std::vector<std::int64_t>& swapsNs,
                 const std::vector<std::int64_t>& startsNs, std::int64_t durationNs,
                 std::int64_t nowNs) {
    std::vector<SlideFrames> each;
    for (const std::int64_t start : startsNs)
        if (start + durationNs <= nowNs)
            each.push_back(slideFrames(swapsNs, start, durationNs));
    if (each.empty())
        return;
    const SlideSummary summary = summarize(each, durationNs);
    printFigure("slides", summary.slides);
    printFigure("slide_frames", summary.framesPerSlide);
    printFigure("slide_expected", summary.expectedPerSlide);
    printFigure("slide_p50_ms", summary.p50Ms);
    printFigure("slide_p99_ms", summary.p99Ms);
    printFigure("slide_worst_ms", summary.worstMs);
}

} // namespace perf
