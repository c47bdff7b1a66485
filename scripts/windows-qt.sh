#!/usr/bin/env bash
# Cross-builds the Qt 6.4.2 modules the board loads (qtbase, qtdeclarative, and qtshadertools,
# which qtdeclarative's build needs) for 64-bit Windows from Debian 12's own source packages, with
# the mingw-w64 posix-thread compilers and Debian's Qt 6.4.2 as the host tools. Installs into a
# cache folder outside the repository, once per machine: a second run finds the stamp and does
# nothing. Then `cmake --preset windows-mingw` builds the programs against it.
#
#   bash scripts/windows-qt.sh      # as root; PIZARRA_WINDOWS_QT overrides the install folder
#
# Runs as root (apt-get, and the deb-src entry it adds). The builds run under nice and ionice so
# that a shared machine stays usable; on a busy two-core machine that takes hours.
set -euo pipefail

readonly qt_version=6.4.2
readonly prefix=${PIZARRA_WINDOWS_QT:-/var/cache/pizarra-windows-qt/${qt_version}}
readonly work=${PIZARRA_WINDOWS_QT_WORK:-/var/cache/pizarra-windows-qt/work-${qt_version}}
jobs=${PIZARRA_WINDOWS_QT_JOBS:-$(nproc)}
readonly jobs
readonly stamp="${prefix}/.pizarra-windows-qt-done"
here=$(cd "$(dirname "$0")/.." && pwd)
readonly toolchain="${here}/cmake/toolchain-windows-mingw.cmake"
started=$(date +%s)

log_step() { echo "== $(date -u +%H:%M:%S) $* ($(($(date +%s) - started)) s so far)"; }

# apt-get source needs deb-src entries. Mirror the deb entries already configured for Debian's
# bookworm archive (deb822 .sources files or one-line sources.list), only for the main archive.
add_deb_src() {
    if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base'; then
        return
    fi
    local out=/etc/apt/sources.list.d/pizarra-debian-src.sources
    : >"${out}.tmp"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f ${f} && ${f} != "${out}" ]] || continue
        # One stanza per paragraph; keep the ones of type deb whose suites include bookworm and
        # whose URI is Debian's main archive (not -security: the fixes there are in the same
        # source versions only sometimes, and bookworm plus updates is what the binaries use).
        awk -v RS= -v ORS='\n\n' '
            /(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ &&
            /(^|\n)Suites:[^\n]*bookworm/ && !/debian-security/ {
                sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print
            }' "${f}" >>"${out}.tmp"
    done
    if [[ -f /etc/apt/sources.list ]]; then
        local lines
        lines=$(grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep -v security |
            grep -E '[[:space:]]bookworm([[:space:]]|-updates)' | sed 's/^deb /deb-src /' || true)
        if [[ -n ${lines} ]]; then
            echo "${lines}" >/etc/apt/sources.list.d/pizarra-debian-src.list
        fi
    fi
    if [[ -s "${out}.tmp" ]]; then
        mv "${out}.tmp" "${out}"
    else
        rm -f "${out}.tmp"
    fi
    if [[ ! -f ${out} && ! -f /etc/apt/sources.list.d/pizarra-debian-src.list ]]; then
        echo "No deb entry for Debian bookworm found in APT's sources to mirror as deb-src." >&2
        exit 1
    fi
    apt-get update -qq
}

# The same source versions as the host's binary packages, so that the tools match the code.
fetch() {
    local pkg=$1 dir=$2 from=$3
    if [[ ! -d ${dir} ]]; then
        log_step "Fetching the source package ${pkg}"
        local version
        version=$(dpkg-query -W -f='${source:Version}' "${from}:$(dpkg --print-architecture)")
        if ! apt-get source -qq "${pkg}=${version}" >/dev/null; then
            echo "apt-get source ${pkg}=${version} failed (above): without that source package" \
                "the Windows Qt cannot be built here." >&2
            exit 1
        fi
    fi
    [[ -d ${dir} ]] || { echo "apt-get source ${pkg} left no ${dir}" >&2; exit 1; }
}

build_module() {
    local name=$1 src=$2
    shift 2
    local bld="${work}/build-${name}"
    log_step "Configuring ${name}"
    nice -n 19 ionice -c3 cmake -G Ninja -S "${src}" -B "${bld}" \
        -DCMAKE_TOOLCHAIN_FILE="${toolchain}" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="${prefix}" \
        -DCMAKE_PREFIX_PATH="${prefix}" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DBUILD_SHARED_LIBS=ON \
        "$@" >"${work}/configure-${name}.log" 2>&1 ||
        { tail -n 40 "${work}/configure-${name}.log" >&2; exit 1; }
    log_step "Building ${name}"
    nice -n 19 ionice -c3 cmake --build "${bld}" --parallel "${jobs}"
    nice -n 19 ionice -c3 cmake --install "${bld}" >/dev/null
}

# The whole script is read before it runs: it may be edited or updated during the long build.
main() {
    if [[ -f ${stamp} ]]; then
        echo "Qt ${qt_version} for Windows is already in ${prefix} ($(cat "${stamp}"))."
        exit 0
    fi
    if [[ $(id -u) -ne 0 ]]; then
        echo "windows-qt.sh installs Debian packages: run it as root." >&2
        exit 1
    fi

    log_step "APT sources and packages"
    add_deb_src
    # Host side: Debian's own Qt 6.4.2 tools (moc, rcc, qmlcachegen, qsb...) drive the cross
    # build. The header-only libraries and Wine are for the programs' build and runs.
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        dpkg-dev cmake ninja-build g++-mingw-w64-x86-64-posix \
        qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools \
        qt6-shadertools-dev qt6-shader-baker \
        nlohmann-json3-dev libcpp-httplib-dev wine wine64 >/dev/null

    mkdir -p "${work}/src"
    cd "${work}/src"
    # All first: a source package the archive does not have stops the script before the
    # long builds, not after them.
    fetch qt6-base "qt6-base-${qt_version}+dfsg" libqt6core6
    fetch qt6-shadertools "qt6-shadertools-${qt_version}" qt6-shader-baker
    fetch qt6-declarative "qt6-declarative-${qt_version}+dfsg" libqt6qml6
    # cpp-httplib: libcpp-httplib-dev's header only declares what its Linux library holds; the
    # source package's httplib.h is the whole library, compiled into the program on Windows.
    local httplib_version
    httplib_version=$(dpkg-query -W -f='${source:Version}' \
        "libcpp-httplib-dev:$(dpkg --print-architecture)")
    fetch cpp-httplib "cpp-httplib-${httplib_version%-*}" libcpp-httplib-dev
    install -D -m 644 "cpp-httplib-${httplib_version%-*}/httplib.h" \
        "${prefix}/include/cpp-httplib/httplib.h"

    # qtbase: Core, Gui, Network, Test and the Windows platform plugin. What the board does not
    # use is off: widgets, SQL, printing, D-Bus, OpenGL (Qt Quick draws with Direct3D or its
    # software renderer, so a PC without a working GL driver still shows the board). Images: PNG
    # (built in), JPEG and GIF (plugins); the board ships and decodes nothing else. TLS: Schannel,
    # Windows' own; Debian has no OpenSSL for mingw. Third-party code comes from Qt's bundled
    # copies, since Debian has no mingw builds of zlib, libpng, libjpeg, pcre2 or harfbuzz.
    build_module qtbase "${work}/src/qt6-base-${qt_version}+dfsg" \
        -DFEATURE_widgets=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_png=ON -DFEATURE_ico=OFF -DFEATURE_icu=OFF

    # qtshadertools: qtdeclarative bakes its scene-graph shaders at build time with qsb, found
    # through the target's ShaderTools package; the qsb that runs is the host's.
    build_module qtshadertools "${work}/src/qt6-shadertools-${qt_version}"

    # qtdeclarative: Qml, Quick, QuickControls2 (Basic and Fusion among the styles), Layouts and
    # QuickTest. The QML tooling on the host side is Debian's.
    build_module qtdeclarative "${work}/src/qt6-declarative-${qt_version}+dfsg" \
        -DFEATURE_qml_debug=OFF -DFEATURE_quick_designer=OFF

    local elapsed took
    elapsed=$(($(date +%s) - started))
    took="$((elapsed / 60)) min $((elapsed % 60)) s"
    echo "$(date -u +%Y-%m-%dT%H:%M:%SZ), built in ${took}" >"${stamp}"
    echo "Qt ${qt_version} for Windows installed into ${prefix} in ${took}."
}

main "$@"
