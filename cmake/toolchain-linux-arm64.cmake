# Cross build for 64-bit ARM Linux (Raspberry Pi 4/5 class boards) on a Debian 12 amd64 machine,
# with Debian's cross compiler and the arm64 libraries of multiarch (dpkg --add-architecture arm64;
# scripts/install-deps.sh sets both up). Qt's build tools (moc, rcc, qmlcachegen,
# qmltyperegistrar...) are the host's amd64 ones: the arm64 Qt packages ship none that run here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# What runs a built program on this machine (the manual pages are made from its --help).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/run-arm64.sh)

# Multiarch: the target's headers and libraries live beside the host's under /usr, in their own
# aarch64-linux-gnu folders, so the search root is / and only programs are taken from the host.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The arm64 Qt for linking, the amd64 one for its tools.
set(Qt6_DIR /usr/lib/aarch64-linux-gnu/cmake/Qt6 CACHE PATH "arm64 Qt")
set(QT_HOST_PATH /usr CACHE PATH "Qt's build tools (amd64)")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Qt's build tools' packages")

# pkg-config reads only the arm64 .pc files (and the architecture-independent ones).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
