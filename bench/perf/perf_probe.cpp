// Measures other processes from outside, for the performance harness (bench/perf/run.sh).
//
//   perf_probe sample --pid PID --seconds S [--warmup W] [--trace N]
//       After W seconds, samples PID's CPU time once a second for S seconds, then prints the
//       share of one core over the whole window, the median of the one-second samples, the
//       resident (RSS) and proportional (PSS) memory at the window's start and end, and their
//       growth over the window (median of the last quarter of the once-a-second readings less
//       the median of the first quarter, see perf::growth). With
//       --trace, prints memory and CPU to stderr every N seconds as it goes.
//   perf_probe screen --pid PID --seconds S [--warmup W] [--slide-ms MS]
//       After W seconds, watches the X screen ($DISPLAY) for S seconds as a passer-by would: every
//       change the server shows is a frame (see ScreenFrames). Runs of frames that last most of a
//       slide are the slides; prints their frames and gaps (screen_slide_*, as printSlides does)
//       and PID's CPU over them, as a share of one core (slide_cpu_pct).
//   perf_probe launch --runs N [--timeout S] -- COMMAND [ARGS...]
//       Starts COMMAND N times, one after the other, with PERF_T0_NS set to the monotonic clock
//       just before it is spawned, and prints the median of every figure each run printed.
//
// Figures go to stdout as "@name=value" lines.

#include "figures.h"
#include "perf_stats.h"
#include "proc_files.h"
#include "screen_frames.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kKbPerMb = 1024.0;

int usage() {
    std::fprintf(stderr,
                 "usage: perf_probe sample --pid PID --seconds S [--warmup W] [--trace N]\n"
                 "       perf_probe screen --pid PID --seconds S [--warmup W] [--slide-ms MS]\n"
                 "       perf_probe launch --runs N [--timeout S] -- COMMAND [ARGS...]\n");
    return 2;
}

bool alive(pid_t pid) {
    return kill(pid, 0) == 0;
}

void trace(int second, pid_t pid, const std::vector<double>& samples, int every) {
    const auto memory = perf::processMemory(pid);
    double cpu = 0;
    for (std::size_t i = samples.size() - std::size_t(every); i < samples.size(); ++i)
        cpu += samples[i] / every;
    std::fprintf(stderr, "perf_probe: %5d s  RSS %8.1f MB  PSS %8.1f MB  CPU %6.1f %%\n", second,
                 memory ? double(memory->rssKb) / kKbPerMb : 0.0,
                 memory ? double(memory->pssKb) / kKbPerMb : 0.0, cpu);
}

// Waits warmup seconds; false (and says so) when the process ends meanwhile.
bool outlastsWarmup(pid_t pid, int warmup) {
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(warmup)) {
        if (!alive(pid)) {
            std::fprintf(stderr, "perf_probe: process %d ended during the warm-up\n", pid);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

int sample(pid_t pid, int seconds, int warmup, int traceEvery) {
    if (!outlastsWarmup(pid, warmup))
        return 1;
    const auto memoryBefore = perf::processMemory(pid);
    const auto cpuBefore = perf::processCpuNs(pid);
    if (!memoryBefore || !cpuBefore) {
        std::fprintf(stderr, "perf_probe: cannot read process %d\n", pid);
        return 1;
    }
    const std::int64_t wallBefore = perf::monotonicNs();
    const auto windowStart = Clock::now();
    auto threads = perf::threadsRunNs(pid);
    std::int64_t sampledAt = wallBefore;
    std::vector<double> samples;
    std::vector<double> rssMb{double(memoryBefore->rssKb) / kKbPerMb};
    std::vector<double> pssMb{double(memoryBefore->pssKb) / kKbPerMb};
    for (int i = 1; i <= seconds; ++i) {
        std::this_thread::sleep_until(windowStart + std::chrono::seconds(i));
        auto now = perf::threadsRunNs(pid);
        const std::int64_t at = perf::monotonicNs();
        if (now.empty()) {
            std::fprintf(stderr, "perf_probe: process %d ended after %d s\n", pid, i);
            return 1;
        }
        samples.push_back(perf::coreShare(perf::threadsCpuDeltaNs(threads, now), at - sampledAt));
        threads = std::move(now);
        sampledAt = at;
        if (const auto memory = perf::processMemory(pid)) {
            rssMb.push_back(double(memory->rssKb) / kKbPerMb);
            pssMb.push_back(double(memory->pssKb) / kKbPerMb);
        }
        if (traceEvery > 0 && i % traceEvery == 0)
            trace(i, pid, samples, traceEvery);
    }
    const auto cpuAfter = perf::processCpuNs(pid);
    const std::int64_t wallAfter = perf::monotonicNs();
    const auto memoryAfter = perf::processMemory(pid);
    if (!cpuAfter || !memoryAfter) {
        std::fprintf(stderr, "perf_probe: process %d ended at the end of the window\n", pid);
        return 1;
    }
    perf::printFigure("cpu_window_pct",
                      perf::coreShare(*cpuAfter - *cpuBefore, wallAfter - wallBefore));
    perf::printFigure("cpu_median_pct", perf::median(samples));
    perf::printFigure("rss_start_mb", double(memoryBefore->rssKb) / kKbPerMb);
    perf::printFigure("pss_start_mb", double(memoryBefore->pssKb) / kKbPerMb);
    perf::printFigure("rss_mb", double(memoryAfter->rssKb) / kKbPerMb);
    perf::printFigure("pss_mb", double(memoryAfter->pssKb) / kKbPerMb);
    perf::printFigure("rss_growth_mb", perf::growth(rssMb));
    perf::printFigure("pss_growth_mb", perf::growth(pssMb));
    return 0;
}

int watchScreen(pid_t pid, int seconds, int warmup, int slideMs) {
    if (!outlastsWarmup(pid, warmup))
        return 1;
    const ScreenFrames screen;
    if (!screen.available()) {
        std::fprintf(stderr, "perf_probe: no X display with the DAMAGE extension to watch\n");
        return 1;
    }
    // The CPU time read often enough to split it at a slide's ends (the kernel counts it in
    // ticks of 10 ms anyway).
    std::vector<perf::Reading> cpu;
    const auto windowStart = Clock::now();
    while (Clock::now() - windowStart < std::chrono::seconds(seconds)) {
        const auto ns = perf::processCpuNs(pid);
        if (!ns) {
            std::fprintf(stderr, "perf_probe: process %d ended while watched\n", pid);
            return 1;
        }
        cpu.push_back({perf::monotonicNs(), double(*ns)});
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::vector<std::int64_t> frames = screen.frames();
    const std::int64_t duration = std::int64_t(slideMs) * 1'000'000;
    // A stall of half a second still belongs to its slide; a run of frames shorter than most of
    // a slide (a picture fading in, an advert changing) is not one.
    std::vector<std::int64_t> starts = perf::frameRuns(frames, 500'000'000, duration * 3 / 5);
    const std::int64_t now = perf::monotonicNs();
    std::erase_if(starts, [&](std::int64_t at) { return at + duration > now; });
    if (starts.empty()) {
        std::fprintf(stderr, "perf_probe: no slide on the screen in %d s (%zu frames)\n", seconds,
                     frames.size());
        return 1;
    }
    perf::printSlides(frames, starts, duration, now, "screen_");
    double cpuNs = 0;
    for (const std::int64_t at : starts)
        cpuNs += perf::valueAt(cpu, at + duration) - perf::valueAt(cpu, at);
    perf::printFigure("slide_cpu_pct",
                      perf::coreShare(std::int64_t(cpuNs), duration * std::int64_t(starts.size())));
    return 0;
}

struct Figures {
    std::vector<std::string> names; // in the order first seen
    std::vector<std::vector<double>> values;

    void add(const std::string& name, double value) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) {
                values[i].push_back(value);
                return;
            }
        names.push_back(name);
        values.push_back({value});
    }
};

// Takes "@name=value" lines from the child's output; passes anything else on to stderr.
void readLines(std::string& pending, Figures& figures) {
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        const auto equals = line.find('=');
        if (line.size() > 1 && line[0] == '@' && equals != std::string::npos) {
            char* parsedEnd = nullptr;
            const double value = std::strtod(line.c_str() + equals + 1, &parsedEnd);
            if (parsedEnd && *parsedEnd == '\0')
                figures.add(line.substr(1, equals - 1), value);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
}

// One run: spawns the command with its start time and collects its figures.
bool launchOnce(char** command, int timeoutSeconds, Figures& figures) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "PERF_T0_NS=", 11) != 0)
            envp.push_back(*e);
    char t0[64];
    envp.push_back(t0);
    envp.push_back(nullptr);

    pid_t child = 0;
    // The start time is the last thing written before the spawn.
    std::snprintf(t0, sizeof t0, "PERF_T0_NS=%lld", static_cast<long long>(perf::monotonicNs()));
    const int spawned = posix_spawnp(&child, command[0], &actions, nullptr, command, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "perf_probe: cannot start %s: %s\n", command[0],
                     std::strerror(spawned));
        close(out[0]);
        return false;
    }

    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    std::string pending;
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{out[0], POLLIN, 0};
        if (poll(&fd, 1, int(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, std::size_t(n));
        readLines(pending, figures);
    }
    close(out[0]);
    if (timedOut) {
        std::fprintf(stderr, "perf_probe: %s did not finish in %d s\n", command[0], timeoutSeconds);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int launch(int runs, int timeoutSeconds, char** command) {
    Figures figures;
    for (int run = 0; run < runs; ++run)
        if (!launchOnce(command, timeoutSeconds, figures)) {
            std::fprintf(stderr, "perf_probe: run %d of %s failed\n", run + 1, command[0]);
            return 1;
        }
    for (std::size_t i = 0; i < figures.names.size(); ++i) {
        std::string each;
        for (const double value : figures.values[i])
            each += " " + std::to_string(value);
        std::fprintf(stderr, "perf_probe: %s over %zu runs:%s\n", figures.names[i].c_str(),
                     figures.values[i].size(), each.c_str());
        perf::printFigure(figures.names[i].c_str(), perf::median(figures.values[i]));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string mode = argv[1];
    int pid = 0, seconds = 0, warmup = 0, traceEvery = 0, runs = 0, timeout = 60, slideMs = 5000;
    int i = 2;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (i + 1 >= argc)
            return usage();
        const int value = std::atoi(argv[++i]);
        if (arg == "--pid")
            pid = value;
        else if (arg == "--seconds")
            seconds = value;
        else if (arg == "--warmup")
            warmup = value;
        else if (arg == "--trace")
            traceEvery = value;
        else if (arg == "--runs")
            runs = value;
        else if (arg == "--timeout")
            timeout = value;
        else if (arg == "--slide-ms")
            slideMs = value;
        else
            return usage();
    }
    if (mode == "sample" && pid > 0 && seconds > 0 && warmup >= 0 && traceEvery >= 0)
        return sample(pid, seconds, warmup, traceEvery);
    if (mode == "screen" && pid > 0 && seconds > 0 && warmup >= 0 && slideMs > 0)
        return watchScreen(pid, seconds, warmup, slideMs);
    if (mode == "launch" && runs > 0 && timeout > 0 && i + 1 < argc)
        return launch(runs, timeout, argv + i + 1);
    return usage();
}
