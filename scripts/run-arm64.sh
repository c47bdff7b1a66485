#!/usr/bin/env bash
# Runs an arm64 program (the cross build in build-arm64/, or one from the arm64 package) on this
# amd64 machine under QEMU's user-mode emulation, with the arm64 libraries of multiarch
# (scripts/install-deps.sh installs both). Called explicitly: no binfmt registration is needed.
#
#   run-arm64.sh PROGRAM [ARGUMENTS...]
#
# The emulation runs the program's own code and libraries, and draws with Qt's software
# renderer: it says nothing about a board's GPU.
set -euo pipefail
# The arm64 loader and C library of multiarch (libc6:arm64) and the folders of the arm64 libraries,
# given to the emulated program only (-E), never to the amd64 emulator itself.
exec qemu-aarch64-static -L / \
  -E LD_LIBRARY_PATH=/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu "$@"
