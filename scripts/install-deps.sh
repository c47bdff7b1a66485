#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests, the benchmarks, the demo and the
# Debian package need (libmicrohttpd-dev: the status endpoint's HTTP server, whose limits on
# memory, connections and time hold against hostile peers; prometheus: promtool and a real server
# for the status endpoint tests, the agent mode and the receiver of its samples among them;
# prometheus-alertmanager: the alerts of the shipped rules delivered in the tests, and amtool to
# check the shipped alertmanager.yml;
# dbus-daemon: a private bus for the screen-saver test; dpkg-dev: the package's
# dependencies (with file); systemd and desktop-file-utils: the unit and desktop entries are checked;
# help2man: the manual pages; lintian: the package is checked by Debian's own checker;
# libxcb's screensaver and dpms libraries: the kiosk keeps the X server from blanking the board
# (its damage library: the performance harness counts the frames the X server shows);
# openbox: a real window manager for the kiosk test; ansible-core and ansible-lint: the fleet's
# playbook is checked by the package test).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (or through sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools libqt6quicktest6 qt6-qpa-plugins \
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates \
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript \
  qml6-module-qttest qt6-image-formats-plugins \
  nlohmann-json3-dev libcpp-httplib-dev libmicrohttpd-dev libssl-dev openssl \
  libbenchmark-dev zlib1g-dev libsystemd-dev \
  clang-14 libclang-rt-14-dev llvm-14 stress-ng \
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core fonts-noto-color-emoji fonts-symbola \
  dbus-daemon dpkg-dev file systemd desktop-file-utils help2man lintian \
  libxcb1-dev libxcb-screensaver0-dev libxcb-dpms0-dev libxcb-damage0-dev openbox \
  prometheus prometheus-alertmanager ansible-core ansible-lint

# The arm64 cross build (cmake --preset linux-arm64) and its emulated tests: Debian's cross
# compiler, the arm64 libraries from multiarch (the amd64 Qt stays the host's: its moc, rcc,
# qmlcachegen and qmltyperegistrar build the arm64 programs too), and QEMU's user-mode emulator
# with what the programs load at run time there (Qt's platform plugins, the QML modules).
# qt6-image-formats-plugins stays amd64 only: its two architectures cannot be installed together.
# scripts/demo.sh passes --no-arm64: the demo is the amd64 build alone.
if [ "${1:-}" != --no-arm64 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
    apt-get update
  fi
  apt-get install -y --no-install-recommends \
    g++-aarch64-linux-gnu qemu-user-static \
    qt6-base-dev:arm64 qt6-declarative-dev:arm64 qt6-qpa-plugins:arm64 \
    qml6-module-qtqml:arm64 qml6-module-qtqml-models:arm64 qml6-module-qtqml-workerscript:arm64 \
    qml6-module-qtquick:arm64 qml6-module-qtquick-controls:arm64 \
    qml6-module-qtquick-templates:arm64 qml6-module-qtquick-layouts:arm64 \
    qml6-module-qtquick-window:arm64 \
    libcpp-httplib-dev:arm64 libmicrohttpd-dev:arm64 libssl-dev:arm64 zlib1g-dev:arm64 libsystemd-dev:arm64 \
    libxcb1-dev:arm64 libxcb-screensaver0-dev:arm64 libxcb-dpms0-dev:arm64
fi
