/*
 * Reads /proc files of a process and turns their text into typed figures. Each reading builds its
 * path from the pid, takes the whole file through readProcFile() and passes the text to a parser,
 * so a process that has ended gives nullopt or an empty map. Nothing is kept between calls.
 */
#include "proc_files.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace perf {

std::optional<std::string> readProcFile(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    // An empty file sets failbit on the output stream alone, so it comes back as an empty string.
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

std::optional<std::int64_t> processCpuNs(pid_t pid) {
    const auto stat = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return std::nullopt;
    const auto ticks = statCpuTicks(*stat);
    if (!ticks)
        return std::nullopt;
    // The division comes first: at 100 ticks a second one tick is 10'000'000 ns, so 250 ticks give
    // 2'500'000'000.
    return *ticks * (1'000'000'000 / sysconf(_SC_CLK_TCK));
}

std::map<int, std::int64_t> threadsRunNs(pid_t pid) {
    std::map<int, std::int64_t> out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return out;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Skips "." and "..", and keeps std::stoi below from meeting a name without digits.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto text = readProcFile(tasks + "/" + name + "/schedstat");
        if (!text)
            continue; // the thread ended meanwhile
        if (const auto ns = schedstatRunNs(*text))
            out[std::stoi(name)] = *ns;
    }
    closedir(dir);
    return out;
}

std::optional<Memory> processMemory(pid_t pid) {
    const auto text = readProcFile("/proc/" + std::to_string(pid) + "/smaps_rollup");
    if (!text)
        return std::nullopt;
    return smapsRollup(*text);
}

std::int64_t monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace perf
