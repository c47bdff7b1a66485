#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer into build-sanitize/, then runs the whole CTest suite and a demo run of three
# minutes offscreen under them. Exits non-zero on the first sanitizer report or failed test.
#   bash scripts/sanitize.sh            # everything
#   DEMO_SECONDS=30 bash scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${SANITIZE_BUILD_DIR:-build-sanitize}
demo_seconds=${DEMO_SECONDS:-180}

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" -DPIZARRA_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

# Any report ends the process with an error, and the exit code shows it. Qt is built without
# frame pointers: only the slow unwinder gives leak reports whole stacks, which the suppression
# needs to match.
# One report from inside a third-party library is suppressed, with its reason (asan.supp).
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:fast_unwind_on_malloc=0:suppressions=$root/scripts/asan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=1
# Symbolized stacks in the reports.
if command -v llvm-symbolizer-14 >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14)
fi

echo "== CTest under the sanitizers"
ctest --test-dir "$build" --output-on-failure --timeout 900

echo "== ${demo_seconds} s of the demo board, offscreen, under the sanitizers"
device=$(mktemp -d)
trap 'rm -rf "$device"' EXIT
mkdir -p "$device/runtime" && chmod 700 "$device/runtime"
# A device of its own: the real user's settings are neither read nor written.
HOME="$device" XDG_CONFIG_HOME="$device/config" XDG_DATA_HOME="$device/data" \
  XDG_CACHE_HOME="$device/cache" XDG_RUNTIME_DIR="$device/runtime" \
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software \
  "$build/pizarra" --demo --screenshot "$device/demo.png" --after "$demo_seconds"
echo "sanitize: CTest and the ${demo_seconds} s demo run passed with no sanitizer report"
