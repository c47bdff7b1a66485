#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

// The arithmetic of the performance harness, apart from any process or window so that it can be
// checked with tables of cases. Times are nanoseconds of the monotonic clock.
namespace perf {

// The middle value (the mean of the middle two for an even count); NaN for an empty list.
double median(std::vector<double> values);
// Nearest-rank percentile (p in [0, 100]); NaN for an empty list.
double percentile(std::vector<double> values, double p);
// How much a series of readings grew: the median of its last quarter less the median of its first
// quarter (at least one reading each). A memory figure that swings with the work in flight
// otherwise reads as growth or shrinkage depending on the moment of two single readings. NaN for
// an empty list.
double growth(const std::vector<double>& series);

// One slide as the screen showed it: the frames swapped while it ran and the gaps between them.
struct SlideFrames {
    int frames = 0;
    // The first gap runs from the slide's start to its first frame: a slide that starts late is
    // a stall the viewer sees.
    std::vector<double> gapsMs;
};
// swapsNs: frame swap times, ascending. The slide runs over [startNs, startNs + durationNs).
SlideFrames slideFrames(const std::vector<std::int64_t>& swapsNs, std::int64_t startNs,
                        std::int64_t durationNs);

// How long a slide's frames are looked at: durationNs, or less when the motion stopped earlier
// (at stoppedNs, 0 when not known): up to the first frame at or after the stop, the one that shows
// where the motion ended. A render loop that advances its animations by a fixed step per frame
// finishes early when frames come faster than the screen's rate, and the stillness after the end
// is not a gap in the motion.
std::int64_t motionDuration(const std::vector<std::int64_t>& swapsNs, std::int64_t startNs,
                            std::int64_t durationNs, std::int64_t stoppedNs);

// Several slides together: frames per slide (mean) and the pooled gaps.
struct SlideSummary {
    int slides = 0;
    double framesPerSlide = 0;
    double expectedPerSlide = 0; // at refreshHz over the slide's duration
    double p50Ms = 0;
    double p99Ms = 0;
    double worstMs = 0;
};
SlideSummary summarize(const std::vector<SlideFrames>& slides, std::int64_t durationNs,
                       double refreshHz = 60.0);

// The slides in a stream of frames seen from outside: runs of frames with no gap over maxGapNs
// that last at least minLengthNs. Returns the time of each run's first frame.
std::vector<std::int64_t> frameRuns(const std::vector<std::int64_t>& framesNs,
                                    std::int64_t maxGapNs, std::int64_t minLengthNs);

// A cumulative reading (CPU time, say) taken at times: its value at atNs, interpolated linearly
// between the readings around it and held at the ends. NaN without readings.
struct Reading {
    std::int64_t atNs = 0;
    double value = 0;
};
double valueAt(const std::vector<Reading>& readings, std::int64_t atNs);

// Frames swapped within [fromNs, toNs), per second.
double framesPerSecond(const std::vector<std::int64_t>& swapsNs, std::int64_t fromNs,
                       std::int64_t toNs);

// Share of one core, in percent, of cpuNs spent over wallNs.
double coreShare(std::int64_t cpuNs, std::int64_t wallNs);

// utime + stime, in clock ticks, from the text of /proc/PID/stat (the command name may hold
// spaces and parentheses).
std::optional<std::int64_t> statCpuTicks(std::string_view stat);
// Time on a CPU, in nanoseconds, from the text of /proc/PID/task/TID/schedstat.
std::optional<std::int64_t> schedstatRunNs(std::string_view schedstat);

// Per-thread CPU time between two readings: threads that are new count whole, threads that have
// gone count nothing (their last moments are lost, which a one-second sample can bear).
std::int64_t threadsCpuDeltaNs(const std::map<int, std::int64_t>& before,
                               const std::map<int, std::int64_t>& after);

struct Memory {
    std::int64_t rssKb = 0;
    std::int64_t pssKb = 0;
};
// Rss and Pss from the text of /proc/PID/smaps_rollup.
std::optional<Memory> smapsRollup(std::string_view text);

} // namespace perf
