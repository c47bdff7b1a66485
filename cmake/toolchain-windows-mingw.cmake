# Cross build for 64-bit Windows on a Debian 12 amd64 machine, with Debian's mingw-w64 compilers
# (the posix-thread flavour: std::thread and std::mutex need it) and the Qt 6.4.2 that
# scripts/windows-qt.sh builds from Debian's sources. Qt's build tools (moc, rcc, qmlcachegen,
# qsb...) are the host's own Debian packages. Also used by that script to build Qt itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PIZARRA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PIZARRA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PIZARRA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PIZARRA_MINGW_TRIPLE}-windres)

# Where scripts/windows-qt.sh installed Qt (the same default as the script).
if(DEFINED ENV{PIZARRA_WINDOWS_QT})
  set(PIZARRA_WINDOWS_QT "$ENV{PIZARRA_WINDOWS_QT}")
else()
  set(PIZARRA_WINDOWS_QT /var/cache/pizarra-windows-qt/6.4.2)
endif()

# Headers and libraries only from mingw's own folder and that Qt; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${PIZARRA_MINGW_TRIPLE} ${PIZARRA_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(QT_HOST_PATH /usr CACHE PATH "Qt's build tools (Debian's amd64 Qt)")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Qt's build tools' packages")

# The two header-only libraries, from Debian, through small CMake packages beside this file:
# Debian's own ones would put /usr/include, with Linux's C library headers, on mingw's path.
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/windows-mingw CACHE PATH "nlohmann-json for mingw")
set(httplib_DIR ${CMAKE_CURRENT_LIST_DIR}/windows-mingw CACHE PATH "cpp-httplib for mingw")

# What runs a built program here (the manual pages are made from its --help).
find_program(PIZARRA_WINE NAMES wine64 wine)
if(PIZARRA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIZARRA_WINE})
endif()
