#pragma once

#include "board_session.h"

// perf_board slides: the rendering rate of the board standing still, then the frames of count
// slides driven as the refresh tick (board "main": the Animalitos strip) or the alternation tick
// (board "doble": the both-boards view) drives them. Returns the process's exit code.
int measureSlides(BoardSession::Options options, int count);
