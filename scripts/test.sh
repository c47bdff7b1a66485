#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test headless with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then bash scripts/install-deps.sh; else sudo bash scripts/install-deps.sh; fi
bash scripts/build.sh
# The QML module must lint clean.
cmake --build build --target pizarra_app_qmllint
ctest --test-dir build --output-on-failure --timeout 300
