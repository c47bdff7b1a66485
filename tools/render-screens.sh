#!/usr/bin/env bash
# Renders the sign-in screen, the sign-in error dialog and the board chooser at 1920x1080 and
# 1280x720, and the Animalitos board, the Loteria board and the both-boards view mid-slide at
# 1280x720, to PNG files, through the app_tst_render_screens test (offscreen, demo service on
# loopback, settings in a temporary folder).
#
#   tools/render-screens.sh [OUTDIR]      default OUTDIR: build/screens
#   tools/render-screens.sh --docs        the README's pictures: the 1280x720 ones, into
#                                         docs/screenshots/
#
# PIZARRA_BUILD_DIR picks the build folder (default: build/ at the top of the repository); it is
# configured and the test target built when needed.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PIZARRA_BUILD_DIR:-$repo/build}"
docs=false
if [[ "${1:-}" == "--docs" ]]; then
    docs=true
    out="$repo/docs/screenshots"
else
    out="${1:-$build/screens}"
fi
target=app_tst_render_screens

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build" --target "$target"

binary="$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)"
if [[ -z "$binary" ]]; then
    echo "render-screens: $target not found under $build" >&2
    exit 1
fi

mkdir -p "$out"
out="$(cd "$out" && pwd)"
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
rendered="$runtime/png"
mkdir -p "$rendered"

# A failed case still leaves the pictures of the others: they are copied, the missing ones named,
# and the run ends with a failure.
status=0
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software XDG_RUNTIME_DIR="$runtime" \
    QT_LOGGING_RULES='qt.qpa.*=false' PIZARRA_RENDER_DIR="$rendered" "$binary" -silent || status=$?

expected=()
for screen in signin error chooser; do
    $docs || expected+=("$screen-1920x1080.png")
    expected+=("$screen-1280x720.png")
done
for board in animalitos loteria both-boards-mid-slide; do
    expected+=("$board-1280x720.png")
done
missing=0
for name in "${expected[@]}"; do
    if [[ ! -s "$rendered/$name" ]]; then
        echo "render-screens: $name was not written" >&2
        missing=$((missing + 1))
        continue
    fi
    cp "$rendered/$name" "$out/$name"
    echo "$out/$name"
done
if ((status != 0)); then
    echo "render-screens: $target failed (status $status); the pictures above were written" >&2
    exit 1
fi
if ((missing > 0)); then
    exit 1
fi
