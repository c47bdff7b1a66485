/*
 * Turns raw readings into the harness's figures, with no state kept between calls. The /proc
 * parsers cut a file's text into counters, and the CPU functions turn the differences between two
 * readings into a share of a core. On the frame side, the start times that frameRuns finds can be
 * fed to slideFrames, whose per-slide results summarize pools. The frame and reading walks rely on
 * times in ascending order. Input that yields no answer comes back as NaN from the numeric
 * functions and as nullopt from the parsers.
 */
#include "perf_stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace perf {

namespace {

constexpr double kNsPerMs = 1e6;
constexpr double kNsPerS = 1e9;

std::optional<std::int64_t> number(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(begin);
    std::int64_t value = 0;
    // from_chars stops at the first character that is not a digit, so "  1234 kB" gives 1234. A
    // number too large for 64 bits sets error and yields nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// The fields of text separated by single spaces.
std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto space = text.find(' ');
        // The pieces are views into the caller's text and must not outlive it. Two spaces in a row
        // give an empty field, which keeps later positions countable.
        out.push_back(text.substr(0, space));
        if (space == std::string_view::npos)
            break;
        text.remove_prefix(space + 1);
    }
    return out;
}

} // namespace

double median(std::vector<double> values) {
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    // With four values upper is 2, so the mean is taken of indexes 1 and 2.
    const std::size_t upper = values.size() / 2;
    return values.size() % 2 == 1 ? values[upper] : (values[upper - 1] + values[upper]) / 2.0;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    // For 50 values and p = 99 the rank is ceil(49.5) = 50, the largest value; below 100 values
    // the 99th percentile is always the worst one. p = 0 gives rank 0, which the next line maps to
    // index 0.
    const double rank = std::ceil(p / 100.0 * double(values.size()));
    const std::size_t index = rank < 1 ? 0 : std::size_t(rank) - 1;
    return values[std::min(index, values.size() - 1)];
}

double growth(const std::vector<double>& series) {
    if (series.empty())
        return std::numeric_limits<double>::quiet_NaN();
    // Ten readings give quarters of two. Below eight the quarter is one reading, and a single
    // reading is compared with itself, giving 0.
    const auto quarter = std::max<std::ptrdiff_t>(1, std::ptrdiff_t(series.size()) / 4);
    return median(std::vector<double>(series.end() - quarter, series.end())) -
           median(std::vector<double>(series.begin(), series.begin() + quarter));
}

SlideFrames slideFrames(const std::vector<std::int64_t>& swapsNs, std::int64_t startNs,
                        std::int64_t durationNs) {
    SlideFrames out;
    std::int64_t previous = startNs;
    for (const std::int64_t swap : swapsNs) {
        if (swap < startNs)
            continue;
        // The end is exclusive: with start 0, a duration of 100 ms and swaps at 10, 30 and 100 ms,
        // two frames count, with gaps of 10 and 20 ms.
        if (swap >= startNs + durationNs)
            break;
        ++out.frames;
        out.gapsMs.push_back(double(swap - previous) / kNsPerMs);
        previous = swap;
    }
    return out;
}

std::vector<std::int64_t> frameRuns(const std::vector<std::int64_t>& framesNs,
                                    std::int64_t maxGapNs, std::int64_t minLengthNs) {
    std::vector<std::int64_t> starts;
    std::size_t first = 0;
    for (std::size_t i = 0; i < framesNs.size(); ++i) {
        // A run closes at the final frame or before a gap strictly over maxGapNs. The end test
        // comes first so that i + 1 is never read past the list.
        const bool last = i + 1 == framesNs.size() || framesNs[i + 1] - framesNs[i] > maxGapNs;
        if (!last)
            continue;
        // Length runs from first to last frame, so a lone frame has length 0.
        if (framesNs[i] - framesNs[first] >= minLengthNs)
            starts.push_back(framesNs[first]);
        first = i + 1;
    }
    return starts;
}

double valueAt(const std::vector<Reading>& readings, std::int64_t atNs) {
    if (readings.empty())
        return std::nan("");
    if (atNs <= readings.front().atNs)
        return readings.front().value;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        const Reading& a = readings[i - 1];
        const Reading& b = readings[i];
        // The first reading at or after atNs closes the interval: between (0, 100) and (50, 200),
        // time 25 gives 150.
        if (atNs <= b.atNs)
            return b.atNs == a.atNs ? b.value
                                    : a.value + (b.value - a.value) * double(atNs - a.atNs) /
                                                    double(b.atNs - a.atNs);
    }
    return readings.back().value;
}

std::int64_t motionDuration(const std::vector<std::int64_t>& swapsNs, std::int64_t startNs,
                            std::int64_t durationNs, std::int64_t stoppedNs) {
    if (stoppedNs <= startNs || stoppedNs >= startNs + durationNs)
        return durationNs;
    const auto shown = std::lower_bound(swapsNs.begin(), swapsNs.end(), stoppedNs);
    if (shown == swapsNs.end())
        return durationNs;
    // The extra nanosecond keeps that frame inside slideFrames' half-open range: start 100 and a
    // frame at 133 give 34, covering [100, 134).
    return std::min(durationNs, *shown - startNs + 1);
}

SlideSummary summarize(const std::vector<SlideFrames>& slides, std::int64_t durationNs,
                       double refreshHz) {
    SlideSummary out;
    out.slides = int(slides.size());
    out.expectedPerSlide = double(durationNs) / kNsPerS * refreshHz;
    if (slides.empty())
        return out;
    std::vector<double> gaps;
    int frames = 0;
    for (const SlideFrames& slide : slides) {
        frames += slide.frames;
        gaps.insert(gaps.end(), slide.gapsMs.begin(), slide.gapsMs.end());
    }
    // Slides without a frame still count in the divisor and pull the mean down.
    out.framesPerSlide = double(frames) / double(slides.size());
    if (gaps.empty()) {
        // Not one frame: the whole slide is one gap.
        out.p50Ms = out.p99Ms = out.worstMs = double(durationNs) / kNsPerMs;
        return out;
    }
    out.p50Ms = median(gaps);
    out.p99Ms = percentile(gaps, 99.0);
    out.worstMs = *std::max_element(gaps.begin(), gaps.end());
    return out;
}

double framesPerSecond(const std::vector<std::int64_t>& swapsNs, std::int64_t fromNs,
                       std::int64_t toNs) {
    if (toNs <= fromNs)
        return std::numeric_limits<double>::quiet_NaN();
    const auto count = std::count_if(swapsNs.begin(), swapsNs.end(), [&](std::int64_t swap) {
        return swap >= fromNs && swap < toNs;
    });
    return double(count) / (double(toNs - fromNs) / kNsPerS);
}

double coreShare(std::int64_t cpuNs, std::int64_t wallNs) {
    if (wallNs <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Several busy threads can pass 100: 2 s of CPU over 1 s of wall time is 200.
    return 100.0 * double(cpuNs) / double(wallNs);
}

std::optional<std::int64_t> statCpuTicks(std::string_view stat) {
    // "pid (comm) state ppid ...": utime and stime are fields 14 and 15, counted from pid.
    const auto close = stat.rfind(')');
    // The search runs from the right because the name may itself contain ')'. The bound keeps
    // substr from throwing when the text ends at the parenthesis.
    if (close == std::string_view::npos || close + 2 > stat.size())
        return std::nullopt;
    const std::vector<std::string_view> after = fields(stat.substr(close + 2));
    constexpr std::size_t kUtime = 14 - 3; // "state" is field 3
    if (after.size() <= kUtime + 1)
        return std::nullopt;
    const auto utime = number(after[kUtime]);
    const auto stime = number(after[kUtime + 1]);
    if (!utime || !stime)
        return std::nullopt;
    return *utime + *stime;
}

std::optional<std::int64_t> schedstatRunNs(std::string_view schedstat) {
    const std::vector<std::string_view> parts = fields(schedstat);
    if (parts.size() < 3)
        return std::nullopt;
    return number(parts[0]);
}

std::int64_t threadsCpuDeltaNs(const std::map<int, std::int64_t>& before,
                               const std::map<int, std::int64_t>& after) {
    std::int64_t total = 0;
    for (const auto& [tid, ns] : after) {
        const auto earlier = before.find(tid);
        const std::int64_t from = earlier == before.end() ? 0 : earlier->second;
        // A counter lower than before, as when a thread id is reused, adds nothing instead of a
        // negative amount.
        total += std::max<std::int64_t>(0, ns - from);
    }
    return total;
}

std::optional<Memory> smapsRollup(std::string_view text) {
    std::optional<std::int64_t> rss;
    std::optional<std::int64_t> pss;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view key = line.substr(0, colon);
            // Whole-key comparison keeps keys such as Pss_Anon from being taken for Pss.
            if (key == "Rss")
                rss = number(line.substr(colon + 1));
            else if (key == "Pss")
                pss = number(line.substr(colon + 1));
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    if (!rss || !pss)
        return std::nullopt;
    return Memory{*rss, *pss};
}

} // namespace perf
