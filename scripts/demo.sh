#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the board against the built-in demo service.
# Without a display it renders offscreen and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then bash scripts/install-deps.sh --no-arm64; else sudo bash scripts/install-deps.sh --no-arm64; fi
bash scripts/build.sh
exec ./build/pizarra --demo "$@"
