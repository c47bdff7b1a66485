#pragma once

#include "board_session.h"

// perf_board refresh: GUI-thread CPU time of one refresh, from the fetch to the scene that shows
// its panels, on the demo document and on one ten times larger, served by the loopback service:
// the median of count refreshes that bring the same results and of count that bring new ones.
// Returns the process's exit code.
int measureRefreshes(BoardSession::Options options, int count);
