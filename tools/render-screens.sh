#!/usr/bin/env bash
# Renders the sign-in screen, the sign-in error dialog and the board chooser to PNG files at
# 1920x1080 and 1280x720, through the app_tst_render_screens test (offscreen, demo service on
# loopback, settings in a temporary folder).
#
#   tools/render-screens.sh [OUTDIR]      default OUTDIR: build/screens
#
# PIZARRA_BUILD_DIR picks the build folder (default: build/ at the top of the repository); it is
# configured and the test target built when needed.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PIZARRA_BUILD_DIR:-$repo/build}"
out="${1:-$build/screens}"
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

QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software XDG_RUNTIME_DIR="$runtime" \
    QT_LOGGING_RULES='qt.qpa.*=false' PIZARRA_RENDER_DIR="$out" "$binary" -silent

for screen in signin error chooser; do
    for size in 1920x1080 1280x720; do
        file="$out/$screen-$size.png"
        if [[ ! -s "$file" ]]; then
            echo "render-screens: $file was not written" >&2
            exit 1
        fi
        echo "$file"
    done
done
