#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test headless with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then bash scripts/install-deps.sh; else sudo bash scripts/install-deps.sh; fi
# The amd64 tree also holds the tests of the arm64 programs, which run them under emulation.
bash scripts/build.sh -DPIZARRA_ARM64_BUILD_DIR="$PWD/build-arm64"
# The two arm64 programs (cross build, cmake/toolchain-linux-arm64.cmake).
cmake --preset linux-arm64 > /dev/null
cmake --build --preset linux-arm64 --parallel "$(nproc)"
# The QML module must lint clean.
cmake --build build --target pizarra_app_qmllint
ctest --test-dir build --output-on-failure --timeout 300
