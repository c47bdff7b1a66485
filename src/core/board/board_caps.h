#pragma once

#include <cstddef>

namespace pizarra {

// How much of a results document a board takes: more than any real day holds (a score of
// lotteries, a draw every quarter hour at most), far less than a hostile document within the
// size cap can carry (350 lotteries of 1,000 rows took the board to 318 MB). What lies beyond is
// left out, the rest is shown.
inline constexpr std::size_t kMaxPanels = 100;        // panels (Loteria: pair pages) on a board
inline constexpr std::size_t kMaxLinesPerPanel = 100; // result lines of one panel

} // namespace pizarra
