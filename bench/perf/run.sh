#!/usr/bin/env bash
# The performance harness: the Animalitos demo board at 1920x1080 under Xvfb, with the renderer
# the program chooses by itself, measured beside a minimal Qt Quick window sliding a strip of the
# same size (the floor), in one run. Prints one table: each figure, its goal, the board's value
# and the floor's.
#
#   bash bench/perf/run.sh [--quick] [--build-dir DIR] [--no-build] [--keep] [--save FILE]
#
#   --quick      short durations: proves the harness runs, its figures prove nothing
#   --smoke      what CTest runs: shorter still, offscreen, no build, figures only checked to exist
#   --build-dir  the CMake build folder (default: build/ at the top of the repository)
#   --no-build   use the programs already built
#   --keep       keep the work folder (every program's output and log, the probes' traces)
#   --save FILE  also write this run's figures to FILE, in the form of bench/perf/release-figures.txt
#
# Goals that depend on the machine are ratios to the floor measured in the same run, with the
# renderer the board chose. After the table comes the regression check: each figure beside the
# previous release's, kept in bench/perf/release-figures.txt (write a new one with --save when a
# release is made, from the medians of three runs on a quiet machine).
#
# Pieces (all in the build folder): pizarra itself (CPU and memory over refresh cycles, measured
# from outside by perf_probe), perf_board (the same board in a process that times its frames, its
# start-up and its refreshes, and that can run a sped-up day), perf_floor (the floor) and
# perf_probe (/proc readings, the X screen's frames and timed launches). See each program's header
# for what it does.
set -euo pipefail

# One block, read whole before it runs: editing this file during a run cannot disturb the run.
{
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="$ROOT/build"
MODE=full
BUILD_FIRST=1
KEEP=0
SAVE=""
ARGS=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) MODE=quick ;;
    --smoke) MODE=smoke; BUILD_FIRST=0 ;;
    --no-build) BUILD_FIRST=0 ;;
    --keep) KEEP=1 ;;
    --build-dir) BUILD=$(cd "$2" && pwd); shift ;;
    --save) SAVE=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift ;;
    -h|--help) sed -n '2,26p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# Durations. A refresh cycle is 30 s with one 5 s slide; the 24-hour equivalent runs every period
# 720 times faster (two minutes), after a warm-up of a tenth of it. The CPU the board spends is
# compared with the floor's in ROUNDS rounds, each the board's window then the floor's: the first
# of CPU_SECONDS (the memory, idle and screen rows come from it too), the others of ROUND_SECONDS.
# The machine's pace drifts by a third between windows minutes apart; a ratio taken within each
# round, and the median of those, leaves most of that out.
# A window the screen probe watches must hold a slide: the board's first comes with its first
# refresh, 30 s in (the smoke run watches no screen).
case "$MODE" in
  full)  CPU_WARMUP=10; CPU_SECONDS=120; STARTS=5; SLIDES=3; REFRESHES=9
         SOAK_WARMUP=12; SOAK_SECONDS=120; FLOOR_FIRST_SLIDE_MS=30000; ROUNDS=3; ROUND_SECONDS=60 ;;
  quick) CPU_WARMUP=3;  CPU_SECONDS=35;  STARTS=3; SLIDES=1; REFRESHES=3
         SOAK_WARMUP=3;  SOAK_SECONDS=15;  FLOOR_FIRST_SLIDE_MS=8000; ROUNDS=1 ;;
  smoke) CPU_WARMUP=2;  CPU_SECONDS=4;   STARTS=1; SLIDES=1; REFRESHES=2
         SOAK_WARMUP=2;  SOAK_SECONDS=4;   FLOOR_FIRST_SLIDE_MS=3000; ROUNDS=1 ;;
esac
SPEEDUP=720
SIZE=1920x1080
CYCLE_MS=30000
SLIDE_MS=5000

if [ "$BUILD_FIRST" = 1 ]; then
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD" --target pizarra pizarra-demo-service perf_board perf_floor perf_probe
fi
PIZARRA="$BUILD/pizarra"
SERVICE="$BUILD/pizarra-demo-service"
BOARD="$BUILD/bench/perf/perf_board"
FLOOR="$BUILD/bench/perf/perf_floor"
PROBE="$BUILD/bench/perf/perf_probe"
for program in "$PIZARRA" "$SERVICE" "$BOARD" "$FLOOR" "$PROBE"; do
  [ -x "$program" ] || { echo "run.sh: $program is not built" >&2; exit 1; }
done

# A display of its own: Xvfb at the board's size, the renderer left to the programs.
if [ "$MODE" = smoke ]; then
  export QT_QPA_PLATFORM=offscreen
  DISPLAY_NOTE="offscreen platform (smoke run)"
elif [ -z "${PERF_INSIDE_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "run.sh: xvfb-run is missing (scripts/install-deps.sh)" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 ${SIZE}x24" env PERF_INSIDE_XVFB=1 bash "$0" "${ARGS[@]}" --no-build
else
  unset QT_QPA_PLATFORM QT_QUICK_BACKEND QSG_RHI_BACKEND QSG_RENDER_LOOP QT_XCB_GL_INTEGRATION
  DISPLAY_NOTE="Xvfb ${SIZE}x24 on $DISPLAY"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/pizarra-perf.XXXXXX")
RUNNING="" # the program running in the background, until it has been waited for
SERVICE_PID="" # the demo service in its own process, while it runs
SCRAPER="" # the status endpoint's scraper, while it runs
cleanup() {
  [ -z "$RUNNING" ] || kill "$RUNNING" 2>/dev/null || true
  [ -z "$SCRAPER" ] || kill "$SCRAPER" 2>/dev/null || true
  [ -z "$SERVICE_PID" ] || kill "$SERVICE_PID" 2>/dev/null || true
  if [ "$KEEP" = 1 ]; then echo "run.sh: kept $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
# pizarra keeps its settings and log under HOME: a fresh demo display every run.
export HOME="$WORK/home"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QSG_INFO=1 # each program logs its scene graph backend and render loop at start

say() { echo "run.sh: $*" >&2; }
fail() { say "$*"; exit 1; }
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)

# Runs a program in the background while perf_probe samples it: NAME WARMUP SECONDS TRACE END
# COMMAND..., END being "stop" (end it once sampled) or "wait" (it ends by itself and prints its
# figures). Its output goes to NAME.out and NAME.err, the probe's figures to NAME.probe and its
# trace to NAME.trace. With SCREEN=1 a second probe watches the X screen over the same window and
# writes NAME.screen (not on the offscreen platform: there is no screen).
probe_run() {
  local name=$1 warmup=$2 seconds=$3 trace=$4 end=$5; shift 5
  "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  local pid=$!
  RUNNING=$pid
  local watcher=""
  if [ "${SCREEN:-0}" = 1 ] && [ "$MODE" != smoke ]; then
    "$PROBE" screen --pid "$pid" --warmup "$warmup" --seconds "$seconds" --slide-ms "$SLIDE_MS" \
      >"$WORK/$name.screen" 2>"$WORK/$name.screen.err" &
    watcher=$!
  fi
  if ! "$PROBE" sample --pid "$pid" --warmup "$warmup" --seconds "$seconds" --trace "$trace" \
      >"$WORK/$name.probe" 2>"$WORK/$name.trace"; then
    cat "$WORK/$name.trace" >&2
    tail -5 "$WORK/$name.err" >&2
    fail "$name: the probe failed"
  fi
  if [ -n "$watcher" ] && ! wait "$watcher"; then
    cat "$WORK/$name.screen.err" >&2
    fail "$name: the screen probe failed"
  fi
  [ "$end" = wait ] || kill "$pid" 2>/dev/null || true
  local status=0
  wait "$pid" || status=$?
  RUNNING=""
  [ "$status" = 0 ] || [ "$end" = stop ] || { tail -5 "$WORK/$name.err" >&2; fail "$name failed"; }
}

# A program that prints its own figures and exits.
run_figures() {
  local name=$1; shift
  "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" || { tail -5 "$WORK/$name.err" >&2; fail "$name failed"; }
}

say "$MODE run, $DISPLAY_NOTE; work folder $WORK"
# As a shop runs it: the results service in another process (here the demo service, on loopback
# at the demo's pace), the display signed in to the Animalitos board.
"$SERVICE" --port 0 --speed 72 >"$WORK/service.out" 2>"$WORK/service.err" &
SERVICE_PID=$!
for _ in $(seq 100); do
  SERVICE_URL=$(sed -n 's/.*service at \(http[^ ]*\).*/\1/p' "$WORK/service.out")
  [ -z "$SERVICE_URL" ] || break
  sleep 0.1
done
[ -n "$SERVICE_URL" ] || fail "the demo service did not start"
mkdir -p "$HOME/.config/Pizarra"
printf '[General]\nloggedIn2=true\nselectedScreen2=main\nidUsuario2=demo-0001\n' \
  >"$HOME/.config/Pizarra/pizarra.ini"
# board_run NAME SECONDS: pizarra against the service over a window of SECONDS after the warm-up,
# the screen watched.
board_run() {
  SCREEN=1 probe_run "$1" "$CPU_WARMUP" "$2" 30 stop "$PIZARRA" \
    --service-url "$SERVICE_URL" --size "$SIZE"
}
say "pizarra over $CPU_SECONDS s of refresh cycles, the service in its own process, the screen watched"
board_run pizarra "$CPU_SECONDS"
# The floor draws with the renderer the board chose for itself: the software backend when the
# board said so, the platform's own choice otherwise.
if grep -q "renderer: software" "$WORK/pizarra.err"; then
  FLOOR_ENV=(env QT_QUICK_BACKEND=software)
else
  FLOOR_ENV=(env)
fi
# floor_run NAME SECONDS: the floor over a window of SECONDS after the warm-up, the screen watched.
floor_run() {
  local seconds=$(( CPU_WARMUP + $2 + 3 ))
  local least=$(( (FLOOR_FIRST_SLIDE_MS + SLIDE_MS) / 1000 + 2 ))
  [ "$seconds" -ge "$least" ] || seconds=$least
  SCREEN=1 probe_run "$1" "$CPU_WARMUP" "$2" 30 wait "${FLOOR_ENV[@]}" "$FLOOR" --seconds "$seconds" \
    --cycle-ms "$CYCLE_MS" --slide-ms "$SLIDE_MS" --first-slide-ms "$FLOOR_FIRST_SLIDE_MS" --size "$SIZE"
}
say "the floor over the same cycles (${FLOOR_ENV[*]:1}), the screen watched"
floor_run floor "$CPU_SECONDS"
for round in $(seq 2 "$ROUNDS"); do
  say "round $round of $ROUNDS: pizarra, then the floor, over $ROUND_SECONDS s each"
  board_run "pizarra_r$round" "$ROUND_SECONDS"
  floor_run "floor_r$round" "$ROUND_SECONDS"
done
# The same with the status endpoint on loopback, scraped as the shipped Prometheus configuration
# does (/metrics every 30 s), the first scrape once the board is up; on a loopback port nobody
# answers on.
for _ in $(seq 50); do
  STATUS_PORT=$(( 20000 + RANDOM % 30000 ))
  (exec 3<>"/dev/tcp/127.0.0.1/$STATUS_PORT") 2>/dev/null || break
done
say "the same with the status endpoint on 127.0.0.1:$STATUS_PORT, scraped every 30 s"
# One scrape: the status line of GET /metrics, or "failed".
scrape() {
  local line
  if exec 3<>"/dev/tcp/127.0.0.1/$STATUS_PORT"; then
    printf 'GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
    IFS= read -r -t 10 line <&3 || line=failed
    cat <&3 >/dev/null
    exec 3<&-
    echo "${line%$'\r'}"
  else
    echo failed
  fi
}
# The last scrape comes well before the board is stopped at the window's end.
(
  sleep $(( CPU_WARMUP + 5 ))
  while :; do
    scrape >>"$WORK/scrapes.txt" 2>/dev/null
    sleep 30
  done
) &
SCRAPER=$!
probe_run pizarra_endpoint "$CPU_WARMUP" "$CPU_SECONDS" 30 stop "$PIZARRA" \
  --service-url "$SERVICE_URL" --size "$SIZE" --status-listen "127.0.0.1:$STATUS_PORT"
kill "$SCRAPER" 2>/dev/null || true
wait "$SCRAPER" 2>/dev/null || true
SCRAPER=""
SCRAPES_OK=$(grep -c "^HTTP/1.1 200" "$WORK/scrapes.txt" 2>/dev/null || true)
SCRAPES_ALL=$(grep -c . "$WORK/scrapes.txt" 2>/dev/null || true)
kill "$SERVICE_PID" 2>/dev/null || true
wait "$SERVICE_PID" 2>/dev/null || true
SERVICE_PID=""
say "pizarra --demo (the service in the same process) over the same cycles"
probe_run pizarra_demo "$CPU_WARMUP" "$CPU_SECONDS" 30 stop "$PIZARRA" --demo --size "$SIZE"

say "start-up, $STARTS launches each"
run_figures board_startup "$PROBE" launch --runs "$STARTS" --timeout 90 -- "$BOARD" startup --size "$SIZE"
run_figures floor_startup "$PROBE" launch --runs "$STARTS" --timeout 90 -- "${FLOOR_ENV[@]}" "$FLOOR" --startup --size "$SIZE"

say "slides: $SLIDES of the Animalitos strip, $SLIDES of the both-boards view"
run_figures strip "$BOARD" slides --board main --count "$SLIDES" --size "$SIZE"
run_figures both "$BOARD" slides --board doble --count "$SLIDES" --size "$SIZE"
say "the strip slide again with OpenGL forced (--renderer opengl)"
run_figures strip_gl "$BOARD" slides --board main --count "$SLIDES" --size "$SIZE" --renderer opengl

say "GUI-thread time of a refresh, $REFRESHES of each document"
run_figures refresh "$BOARD" refresh --count "$REFRESHES" --size "$SIZE"

say "a 24-hour equivalent at ${SPEEDUP}x: $SOAK_SECONDS s after $SOAK_WARMUP s of warm-up, board then floor"
probe_run soak "$SOAK_WARMUP" "$SOAK_SECONDS" 10 stop "$BOARD" run --board main --speedup "$SPEEDUP" \
  --seconds $(( SOAK_WARMUP + SOAK_SECONDS + 5 )) --size "$SIZE"
probe_run floor_soak "$SOAK_WARMUP" "$SOAK_SECONDS" 10 stop "${FLOOR_ENV[@]}" "$FLOOR" \
  --seconds $(( SOAK_WARMUP + SOAK_SECONDS + 3 )) --cycle-ms $(( CYCLE_MS / SPEEDUP )) \
  --slide-ms $(( SLIDE_MS / SPEEDUP )) --first-slide-ms $(( CYCLE_MS / SPEEDUP )) --size "$SIZE"
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)
say "the board's memory along the sped-up day:"
cat "$WORK/soak.trace" >&2

# ---- the table ----

MISSING=()
# fig FILE NAME: the figure NAME from WORK/FILE, or empty.
fig() { sed -n "s/^@$2=//p" "$WORK/$1" 2>/dev/null | tail -1; }
# The renderer a program's scene graph logged at start.
renderer_of() {
  local log="$WORK/$1" api loop
  if grep -q "Loading backend software" "$log"; then
    api="software (Qt Quick software backend)"
  else
    api=$(sed -n 's/.*RENDERER: \(.*\) VERSION:.*/OpenGL on \1/p' "$log" | head -1)
    [ -n "$api" ] || api="unknown (no scene graph log)"
  fi
  loop=$(grep -o "[a-z]* render loop" "$log" | head -1 || true)
  echo "$api${loop:+, $loop}"
}
# value VAR FILE FIGURE [DECIMALS]: sets VAR to the figure, formatted, or to "?" (and notes it)
# when the program did not produce it.
value() {
  local v; v=$(fig "$2" "$3")
  if [ -z "$v" ] || [ "$v" = nan ] || [ "$v" = -nan ]; then
    MISSING+=("$3 in $2"); printf -v "$1" "?"; return
  fi
  printf -v "$1" "%.${4:-0}f" "$v"
}
# meets EXPRESSION: "yes" or "NO" by awk, "?" when a figure is missing.
meets() {
  case "$*" in *'?'*) echo "?"; return ;; esac
  awk "BEGIN { exit !($*) }" && echo yes || echo NO
}
row() { printf "| %s | %s | %s | %s | %s |\n" "$@"; }
# onscreen EXPRESSION: as meets, "-" where nothing was shown on a screen (the smoke run).
onscreen() { [ "$MODE" = smoke ] && echo "-" || meets "$@"; }
# The figures kept for the regression check: KEY VALUE BETTER (lower or higher), one per line.
FIGURES_NOW="$WORK/figures.txt"
: >"$FIGURES_NOW"
keep() { case "$2" in ''|'?'|'-') ;; *) echo "$1 $2 $3" >>"$FIGURES_NOW" ;; esac; }

value FF board_startup.out first_frame_ms
value FR board_startup.out first_results_ms
value FF0 floor_startup.out first_frame_ms
value CPUW1 pizarra.probe cpu_window_pct 1
value CPUM pizarra.probe cpu_median_pct 1
value CPUM0 floor.probe cpu_median_pct 1
value IDLE strip.out idle_fps 1
value IDLE0 floor.out idle_fps 1
value RSS pizarra.probe rss_mb; value PSS pizarra.probe pss_mb
value RSS0 floor.probe rss_mb; value PSS0 floor.probe pss_mb
value DRSS pizarra_demo.probe rss_mb; value DPSS pizarra_demo.probe pss_mb
value DCPUW pizarra_demo.probe cpu_window_pct 1
value ECPUW pizarra_endpoint.probe cpu_window_pct 1
value ERSS pizarra_endpoint.probe rss_mb
value SRSS soak.probe rss_mb; value SPSS soak.probe pss_mb
value SRSS0 floor_soak.probe rss_mb; value SPSS0 floor_soak.probe pss_mb
value GRSS soak.probe rss_growth_mb 1; value GPSS soak.probe pss_growth_mb 1
value GRSS0 floor_soak.probe rss_growth_mb 1; value GPSS0 floor_soak.probe pss_growth_mb 1
# median NUMBERS...: their median, or nothing when there is none.
median() {
  printf '%s\n' "$@" | sort -g | awk 'NF { v[++n] = $1 } END {
    if (n) printf "%g", (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }'
}
# against_floor PREFIX SUFFIX FIGURE: the figure over the rounds, board and floor. Sets PREFIX and
# PREFIX0 (the medians of the board's and the floor's windows), PREFIXEACH and PREFIX0EACH (each
# round's, in order), PREFIXRATIO (the median of the rounds' ratios, board over floor) and
# PREFIXRATIOS (each round's); "?" where a figure is missing.
against_floor() {
  local prefix=$1 suffix=$2 figure=$3 round board floor boards=() floors=() ratios=()
  for round in $(seq 1 "$ROUNDS"); do
    local part=""; [ "$round" = 1 ] || part="_r$round"
    board=$(fig "pizarra$part.$suffix" "$figure")
    floor=$(fig "floor$part.$suffix" "$figure")
    [ -n "$board" ] || MISSING+=("$figure in pizarra$part.$suffix")
    [ -n "$floor" ] || MISSING+=("$figure in floor$part.$suffix")
    boards+=("${board:-?}")
    floors+=("${floor:-?}")
    if [ -n "$board" ] && [ -n "$floor" ]; then
      ratios+=("$(awk -v b="$board" -v f="$floor" 'BEGIN { printf "%.2f", (f > 0 ? b / f : 1e9) }')")
    fi
  done
  local each each0 rats
  each=$(printf '%.1f, ' "${boards[@]/\?/nan}"); each0=$(printf '%.1f, ' "${floors[@]/\?/nan}")
  printf -v "${prefix}EACH" '%s' "${each%, }"
  printf -v "${prefix}0EACH" '%s' "${each0%, }"
  if [ ${#ratios[@]} -eq "$ROUNDS" ]; then
    printf -v "$prefix" '%.1f' "$(median "${boards[@]}")"
    printf -v "${prefix}0" '%.1f' "$(median "${floors[@]}")"
    printf -v "${prefix}RATIO" '%.1f' "$(median "${ratios[@]}")"
    rats=$(printf '%.1fx, ' "${ratios[@]}")
    printf -v "${prefix}RATIOS" '%s' "${rats%, }"
  else
    printf -v "$prefix" '?'; printf -v "${prefix}0" '?'
    printf -v "${prefix}RATIO" '?'; printf -v "${prefix}RATIOS" '?'
  fi
}
against_floor CPUW probe cpu_window_pct
if [ "$MODE" != smoke ]; then
  against_floor SCPU screen slide_cpu_pct
else
  SCPU="-"; SCPU0="-"; SCPUEACH="-"; SCPU0EACH="-"; SCPURATIO="-"; SCPURATIOS="-"
fi
slide_values() { # PREFIX FILE: PREFIXN (slides), PREFIXF (frames), PREFIXE (expected), gaps
  value "${1}N" "$2" slides
  value "${1}F" "$2" slide_frames
  value "${1}E" "$2" slide_expected
  value "${1}P50" "$2" slide_p50_ms
  value "${1}P99" "$2" slide_p99_ms
  value "${1}W" "$2" slide_worst_ms
}
if [ "$MODE" != smoke ]; then
  # The slides as the X screen showed them: pizarra as a shop runs it, and the floor.
  value SCRN pizarra.screen screen_slides
  value SCRF pizarra.screen screen_slide_frames
  value SCRP50 pizarra.screen screen_slide_p50_ms
  value SCRP99 pizarra.screen screen_slide_p99_ms
  value SCRW pizarra.screen screen_slide_worst_ms
  value SCRF0 floor.screen screen_slide_frames
  value SCRP500 floor.screen screen_slide_p50_ms
  value SCRP990 floor.screen screen_slide_p99_ms
  value SCRW0 floor.screen screen_slide_worst_ms
else
  SCRN="-"; SCRF="-"; SCRP50="-"; SCRP99="-"; SCRW="-"
  SCRF0="-"; SCRP500="-"; SCRP990="-"; SCRW0="-"
fi
slide_values STRIP strip.out
slide_values BOTH both.out
value BOTHPAUSE both.out slide_pause_ms
slide_values FLOOR floor.out
slide_values GL strip_gl.out
value GLMOTION strip_gl.out slide_motion_ms
value STRIPMOTION strip.out slide_motion_ms
value REF1S refresh.out refresh_demo_same_ms 1
value REF1N refresh.out refresh_demo_new_ms 1
value REF10S refresh.out refresh_larger_same_ms 1
value REF10N refresh.out refresh_larger_new_ms 1

PIZARRA_RENDERER=$(renderer_of pizarra.err)
BOARD_RENDERER=$(renderer_of strip.err)
GL_RENDERER=$(renderer_of strip_gl.err)
FLOOR_RENDERER=$(renderer_of floor.err)
# The board's own word on its renderer, when it logs one.
PIZARRA_SAYS=$(grep -i "renderer" "$WORK/pizarra.err" | grep -v "qt\.scenegraph\|qt\.rhi" | head -1 | cut -c1-160 || true)

echo
echo "Pizarra performance: Animalitos demo board, $SIZE, $DISPLAY_NOTE, $MODE run, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) cores, load average $LOAD_BEFORE before and $LOAD_AFTER after"
echo "Renderer: pizarra: $PIZARRA_RENDERER; perf_board: $BOARD_RENDERER; floor: $FLOOR_RENDERER"
echo "Forced OpenGL row: $GL_RENDERER"
[ -z "$PIZARRA_SAYS" ] || echo "pizarra's log: $PIZARRA_SAYS"
echo
row "figure" "goal" "Pizarra" "floor" "met"
row "---" "---" "---" "---" "---"
row "first frame after process start, median of $STARTS (ms)" "<= 300" "$FF" "$FF0" "$(meets "$FF <= 300")"
row "first frame showing results from the loopback service, median of $STARTS (ms)" "<= 500" "$FR" "-" "$(meets "$FR <= 500")"
# The ratio judged is the median of the rounds' own: each pairs a board window with the floor's
# window next to it.
WINDOWS="$CPU_SECONDS"
for _ in $(seq 2 "$ROUNDS"); do WINDOWS+=", $ROUND_SECONDS"; done
[ "$ROUNDS" = 1 ] || WINDOWS="$ROUNDS rounds of $WINDOWS"
WINDOWS+=" s"
row "CPU over refresh cycles, slides included, board and floor in turn over $WINDOWS: median (each round) (% of one core)" "<= 3x floor" "$CPUW ($CPUWEACH)" "$CPUW0 ($CPUW0EACH)" "$(meets "$CPUWRATIO <= 3"): ${CPUWRATIO}x (${CPUWRATIOS})"
row "CPU during the slides the X screen showed, the same rounds: median (each round) (% of one core)" "<= 3x floor" "$SCPU ($SCPUEACH)" "$SCPU0 ($SCPU0EACH)" "$(onscreen "$SCPURATIO <= 3")$([ "$MODE" = smoke ] || echo ": ${SCPURATIO}x (${SCPURATIOS})")"
row "slide on the X screen, pizarra as shops run it: frames, mean of $SCRN" ">= 95 % of floor" "$SCRF" "$SCRF0" "$(onscreen "$SCRF >= 0.95 * $SCRF0")"
row "slide on the X screen: gap p50 / p99 / worst (ms)" "worst <= 50" "$SCRP50 / $SCRP99 / $SCRW" "$SCRP500 / $SCRP990 / $SCRW0" "$(onscreen "$SCRW <= 50")"
row "CPU, median of 1-second samples: the idle cost (% of one core)" "< 1" "$CPUM" "$CPUM0" "$(meets "$CPUM < 1")"
row "frames rendered per second while nothing changes" "0" "$IDLE" "$IDLE0" "$(meets "$IDLE < 0.5")"
row "RSS / PSS after $(( (CPU_WARMUP + CPU_SECONDS) / 60 )) min $(( (CPU_WARMUP + CPU_SECONDS) % 60 )) s (MB)" "RSS < 72" "$RSS / $PSS" "$RSS0 / $PSS0" "$(meets "$RSS < 72")"
row "status endpoint on, /metrics scraped every 30 s ($SCRAPES_OK of $SCRAPES_ALL answered 200): CPU (%), RSS (MB)" "-" "$ECPUW, $ERSS (off, the first round: $CPUW1, $RSS)" "-" "-"
row "the same with --demo, the service in the same process: RSS / PSS (MB), CPU (%)" "-" "$DRSS / $DPSS, $DCPUW" "-" "-"
row "RSS / PSS after a 24-hour equivalent, periods / $SPEEDUP (MB)" "-" "$SRSS / $SPSS" "$SRSS0 / $SPSS0" "-"
row "RSS / PSS growth over it after warm-up, last quarter less first quarter, medians (MB)" "RSS < 2" "$GRSS / $GPSS" "$GRSS0 / $GPSS0" "$(meets "$GRSS < 2")"
row "strip slide: frames delivered, mean of $STRIPN (of $STRIPE at 60 Hz)" ">= 95 %" "$STRIPF" "$FLOORF" "$(meets "$STRIPF >= 0.95 * $STRIPE")"
row "strip slide: gap p50 / p99 / worst (ms)" "p99 < 25, worst <= 50" "$STRIPP50 / $STRIPP99 / $STRIPW" "$FLOORP50 / $FLOORP99 / $FLOORW" "$(meets "$STRIPP99 < 25 && $STRIPW <= 50")"
row "both-boards slide: frames delivered, mean of $BOTHN (of $BOTHE at 60 Hz)" ">= 95 %" "$BOTHF" "$FLOORF" "$(meets "$BOTHF >= 0.95 * $BOTHE")"
row "both-boards slide: gap p50 / p99 / worst (ms)" "p99 < 25, worst <= 50" "$BOTHP50 / $BOTHP99 / $BOTHW" "$FLOORP50 / $FLOORP99 / $FLOORW" "$(meets "$BOTHP99 < 25 && $BOTHW <= 50")"
row "both-boards: from the tick to the slide's start, the incoming board made meanwhile (ms, median)" "-" "$BOTHPAUSE" "-" "-"
row "strip slide, OpenGL forced: frames delivered, mean of $GLN (of $GLE at 60 Hz)" ">= 80 %" "$GLF" "$FLOORF" "$(meets "$GLF >= 0.8 * $GLE")"
row "strip slide, OpenGL forced: gap p50 / p99 / worst (ms), over the motion" "-" "$GLP50 / $GLP99 / $GLW" "$FLOORP50 / $FLOORP99 / $FLOORW" "-"
# The threaded render loop steps its animations by a frame's length, not by the clock: where
# frames come faster than 60 Hz (no vsync under Xvfb) the slide ends early.
row "strip slide: the motion's length, software / OpenGL forced (ms, of $SLIDE_MS)" "-" "$STRIPMOTION / $GLMOTION" "-" "-"
row "one refresh, GUI-thread CPU, demo document: same / new results (ms, medians of $REFRESHES)" "< 5" "$REF1S / $REF1N" "-" "$(meets "$REF1S < 5 && $REF1N < 5")"
row "one refresh, GUI-thread CPU, ten times larger: same / new results (ms, medians of $REFRESHES)" "< 5" "$REF10S / $REF10N" "-" "$(meets "$REF10S < 5 && $REF10N < 5")"
keep first_frame_ms "$FF" lower
keep first_results_ms "$FR" lower
keep cpu_cycles_pct "$CPUW" lower
keep cpu_idle_median_pct "$CPUM" lower
keep slide_cpu_pct "$SCPU" lower
keep screen_slide_frames "$SCRF" higher
keep screen_slide_p99_ms "$SCRP99" lower
keep screen_slide_worst_ms "$SCRW" lower
keep rss_mb "$RSS" lower
keep endpoint_cpu_cycles_pct "$ECPUW" lower
keep endpoint_rss_mb "$ERSS" lower
keep soak_rss_growth_mb "$GRSS" lower
keep strip_slide_frames "$STRIPF" higher
keep strip_slide_worst_ms "$STRIPW" lower
keep both_slide_frames "$BOTHF" higher
keep both_slide_worst_ms "$BOTHW" lower
keep gl_slide_frames "$GLF" higher
keep refresh_demo_new_ms "$REF1N" lower
keep refresh_larger_new_ms "$REF10N" lower
echo
echo "The floor: a window of the same size whose strip of five white rounded cards slides like the"
echo "board's (5 s, bezier 0.42, 0, 0.58, 1, every 30 s); its slide rows are the same for both slides."
echo "It draws with the renderer the board chose (${FLOOR_ENV[*]:1})."

# ---- the regression check ----

RELEASE="$ROOT/bench/perf/release-figures.txt"
if [ -f "$RELEASE" ] && [ "$MODE" = full ]; then
  echo
  echo "Regression check against the previous release ($(sed -n 's/^# release: //p' "$RELEASE" | head -1)):"
  echo
  row "figure" "previous release" "this run" "change" "worse by over 10 %"
  row "---" "---" "---" "---" "---"
  while read -r key before better; do
    case "$key" in ''|'#'*) continue ;; esac
    now=$(awk -v k="$key" '$1 == k { print $2 }' "$FIGURES_NOW")
    if [ -z "$now" ]; then
      row "$key" "$before" "?" "-" "?"
      continue
    fi
    change=$(awk -v a="$before" -v b="$now" 'BEGIN { if (a == 0) print "-"; else printf "%+.0f %%", (b - a) / a * 100 }')
    worse=$(awk -v a="$before" -v b="$now" -v better="$better" 'BEGIN {
      d = (better == "higher") ? a - b : b - a
      lim = (a < 0 ? -a : a) * 0.10
      print (d > lim && d > 0.05) ? "WORSE" : "no" }')
    row "$key" "$before" "$now" "$change" "$worse"
  done <"$RELEASE"
fi
if [ -n "$SAVE" ]; then
  {
    echo "# release: $(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo unknown), $(date -u '+%Y-%m-%d'), $MODE run, $(nproc) cores, $DISPLAY_NOTE"
    echo "# figure value better"
    cat "$FIGURES_NOW"
  } >"$SAVE"
  say "figures written to $SAVE"
fi

STATUS=0
if [ "${PIZARRA_RENDERER%%,*}" != "${BOARD_RENDERER%%,*}" ]; then
  say "perf_board rendered with '$BOARD_RENDERER' but pizarra with '$PIZARRA_RENDERER':"
  say "perf_board no longer starts the way pizarra does (bench/perf/board_session.cpp)"
  STATUS=1
fi
if [ ${#MISSING[@]} -gt 0 ]; then
  say "figures not produced: ${MISSING[*]}"
  STATUS=1
fi
exit $STATUS
}
