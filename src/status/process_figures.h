#pragma once

#include "status_report.h"

#include <optional>

namespace pizarra {

// This process's memory, CPU time, start time and descriptors; read from /proc on Linux, unknown
// elsewhere. Safe to call from any thread.
std::optional<ProcessFigures> readProcessFigures();

} // namespace pizarra
