#!/usr/bin/env bash
# Builds the Debian package from the already built tree (cpack only packages, it builds nothing),
# extracts it into a temporary root and checks it as an installed board would be used: its file
# list and dependencies, the extracted programs, the desktop launcher with its service.env, and
# the user unit (systemd-analyze verify) and desktop entries where those tools are installed.
#
#   check_package.sh BUILD_DIR SOURCE_DIR VERSION CPACK
set -euo pipefail
build=$1
source=$2
version=$3
cpack=$4

work=$(mktemp -d)
demo_pid=""
cleanup() {
  if [ -n "$demo_pid" ]; then kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- the package ------------------------------------------------------------------------------
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/pizarra_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one pizarra_${version}_*.deb, got: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pizarra ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
depends=$(field Depends)
echo "Depends: $depends"
# The QML modules the screens import, and libraries found in the binaries by dpkg-shlibdeps.
for needed in qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript \
              qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates \
              qml6-module-qtquick-layouts qml6-module-qtquick-window \
              libqt6quick6 libqt6network6 libqt6gui6 libqt6core6 libc6; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$needed" ||
    fail "Depends lacks $needed"
done

# Exactly these files, nothing more and nothing less.
expected=(
  ./usr/bin/pizarra
  ./usr/bin/pizarra-demo-service
  ./usr/lib/systemd/user/pizarra.service
  ./usr/libexec/pizarra/pizarra-launch
  ./usr/share/applications/pizarra.desktop
  ./usr/share/doc/pizarra/README.md
  ./usr/share/doc/pizarra/service.env.example
  ./usr/share/doc/pizarra/prometheus/pizarra-alerts.yml
  ./usr/share/doc/pizarra/prometheus/prometheus.yml
  ./usr/share/icons/hicolor/256x256/apps/pizarra.png
  ./usr/share/pizarra/autostart/pizarra.desktop
)
for licence in "$source"/assets/LICENSES/*; do
  expected+=("./usr/share/doc/pizarra/$(basename "$licence")")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort > "$work/files.txt"
printf '%s\n' "${expected[@]}" | LC_ALL=C sort > "$work/expected.txt"
diff -u "$work/expected.txt" "$work/files.txt" || fail "the package's file list differs (- expected, + packaged)"
programs=$(dpkg-deb -c "$deb" | grep -E ' \./usr/(bin/[^/]+|libexec/pizarra/pizarra-launch)$')
[ "$(printf '%s\n' "$programs" | grep -c '^-rwxr-xr-x')" -eq 3 ] ||
  fail "the three programs are not all executable: $programs"

# --- the extracted programs -------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
home="$work/home"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
# A display of its own: nothing of the real user's settings is read or written.
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
       XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

out=$("$root/usr/bin/pizarra" --version)
[ "$out" = "pizarra $version" ] || fail "--version said: $out"

# Width and height from a PNG's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
is_png() { [ "$(od -An -c -j1 -N3 "$1" | tr -d ' ')" = PNG ]; }

"$root/usr/bin/pizarra" --demo --screenshot "$work/demo.png" --size 1280x720 --after 3 \
  > "$work/demo.log" 2>&1 || { cat "$work/demo.log" >&2; fail "pizarra --demo --screenshot failed"; }
is_png "$work/demo.png" || fail "no PNG written"
[ "$(png_size "$work/demo.png")" = 1280x720 ] || fail "screenshot is $(png_size "$work/demo.png")"
# A drawn board (pictures, logos, text), not an empty window: it does not compress to nothing.
[ "$(stat -c %s "$work/demo.png")" -gt 40000 ] || fail "the screenshot looks empty"

# The standalone demo service comes up and says where.
"$root/usr/bin/pizarra-demo-service" --port 0 > "$work/service.log" 2>&1 &
demo_pid=$!
for _ in $(seq 1 600); do
  grep -q 'results service at http://127.0.0.1:[0-9]' "$work/service.log" && break
  kill -0 "$demo_pid" 2>/dev/null || { cat "$work/service.log" >&2; fail "pizarra-demo-service ended"; }
  sleep 0.1
done
grep -q 'results service at http://127.0.0.1:[0-9]' "$work/service.log" ||
  fail "pizarra-demo-service did not say where it listens"
kill "$demo_pid"; wait "$demo_pid" 2>/dev/null || true; demo_pid=""

# The desktop launcher takes the URL from service.env (read, never run) and hands it on.
mkdir -p "$home/.config/pizarra"
launch="$root/usr/libexec/pizarra/pizarra-launch"
printf '# where the results come from\nPIZARRA_SERVICE_URL=http://results.example.net\n' \
  > "$home/.config/pizarra/service.env"
status=0; "$launch" --screenshot "$work/refused.png" > "$work/refused.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || { cat "$work/refused.log" >&2; fail "plain http to a remote host was not refused ($status)"; }
grep -q 'unusable service URL "http://results.example.net"' "$work/refused.log" ||
  { cat "$work/refused.log" >&2; fail "the URL of service.env did not reach pizarra"; }
printf 'PIZARRA_SERVICE_URL="http://127.0.0.1:9"\n' > "$home/.config/pizarra/service.env"
"$launch" --screenshot "$work/launched.png" --after 2 > "$work/launched.log" 2>&1 ||
  { cat "$work/launched.log" >&2; fail "the launcher did not start pizarra"; }
is_png "$work/launched.png" || fail "the launcher's run wrote no PNG"
# The status endpoint's address reaches pizarra too (one that cannot be used: it says so).
printf 'PIZARRA_SERVICE_URL="http://127.0.0.1:9"\nPIZARRA_STATUS_LISTEN=nowhere\n' \
  > "$home/.config/pizarra/service.env"
"$launch" --screenshot "$work/status.png" --after 1 > "$work/status.log" 2>&1 ||
  { cat "$work/status.log" >&2; fail "the launcher did not start pizarra with a status address"; }
grep -q 'status endpoint off: "nowhere"' "$work/status.log" ||
  { cat "$work/status.log" >&2; fail "PIZARRA_STATUS_LISTEN of service.env did not reach pizarra"; }

# --- the user unit and the desktop entries ----------------------------------------------------
if command -v systemd-analyze > /dev/null; then
  # Verified as installed, but with ExecStart on the extracted program (there is no /usr/bin/pizarra
  # here); every other line is the packaged one.
  mkdir -p "$work/units"
  sed "s|^ExecStart=/usr/bin/pizarra |ExecStart=$root/usr/bin/pizarra |" \
    "$root/usr/lib/systemd/user/pizarra.service" > "$work/units/pizarra.service"
  grep -q "^ExecStart=$root/usr/bin/pizarra --fullscreen --service-url \${PIZARRA_SERVICE_URL}\$" \
    "$work/units/pizarra.service" || fail "unexpected ExecStart in the unit"
  verify=$(systemd-analyze --user --man=no verify "$work/units/pizarra.service" 2>&1) ||
    { echo "$verify" >&2; fail "systemd-analyze verify"; }
  [ -z "$verify" ] || { echo "$verify" >&2; fail "systemd-analyze verify warned"; }
  echo "systemd-analyze verify: clean"
else
  echo "systemd-analyze not installed: the unit is not verified"
fi
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/usr/share/applications/pizarra.desktop" \
    "$root/usr/share/pizarra/autostart/pizarra.desktop" || fail "desktop-file-validate"
  echo "desktop-file-validate: clean"
else
  echo "desktop-file-validate not installed: the desktop entries are not validated"
fi
echo "package checked"
