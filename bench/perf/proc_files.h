#pragma once

#include "perf_stats.h"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Readings of another process from /proc.
namespace perf {

// The whole file, or nullopt when it cannot be read (the process has gone).
std::optional<std::string> readProcFile(const std::string& path);

// utime + stime of the whole process (threads that have ended included), in nanoseconds.
std::optional<std::int64_t> processCpuNs(pid_t pid);
// Time on a CPU of each live thread, by thread id, in nanoseconds.
std::map<int, std::int64_t> threadsRunNs(pid_t pid);
std::optional<Memory> processMemory(pid_t pid);

// The monotonic clock (the one frame logs and launchers share), in nanoseconds.
std::int64_t monotonicNs();

} // namespace perf
