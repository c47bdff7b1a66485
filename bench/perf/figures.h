#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the harness's programs hand their figures to bench/perf/run.sh: "@name=value" lines on
// stdout.
namespace perf {

void printFigure(const char* name, double value);

// The frames of the slides that started at startsNs and ran durationNs each (those that have not
// finished by nowNs left out): slides, slide_frames, slide_expected, slide_p50_ms, slide_p99_ms
// and slide_worst_ms, each name after prefix. Prints nothing when no slide has finished.
// stoppedNs, when given, holds when each slide's motion stopped: its frames are looked at up to
// there (see motionDuration), and slide_motion_ms gives the median time the motion took.
void printSlides(const std::vector<std::int64_t>& swapsNs,
                 const std::vector<std::int64_t>& startsNs, std::int64_t durationNs,
                 std::int64_t nowNs, const std::string& prefix = {},
                 const std::vector<std::int64_t>& stoppedNs = {});

} // namespace perf
