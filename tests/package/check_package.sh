#!/usr/bin/env bash
# Builds the Debian package from the already built tree (cpack only packages, it builds nothing),
# extracts it into a temporary root and checks it as an installed board would be used: its file
# list and dependencies, the extracted programs, the desktop launcher with its service.env, and
# the user unit (systemd-analyze verify) and desktop entries where those tools are installed.
#
#   check_package.sh BUILD_DIR SOURCE_DIR VERSION CPACK [RUNNER]
#
# RUNNER: for a package of another architecture (the arm64 cross build), the command that runs its
# programs here (scripts/run-arm64.sh).
set -euo pipefail
build=$1
source=$2
version=$3
cpack=$4
runner=${5:-}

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
# The architecture is the programs' own, and names the file.
arch=$(field Architecture)
[ "$(basename "$deb")" = "pizarra_${version}_${arch}.deb" ] || fail "$(basename "$deb") is not for $arch"
case $arch in
  amd64) machine='x86-64' ;;
  arm64) machine='ARM aarch64' ;;
  *) fail "unexpected Architecture $arch" ;;
esac
depends=$(field Depends)
echo "Depends: $depends"
# The QML modules the screens import, the fallback fonts of service texts, and libraries found
# in the binaries by dpkg-shlibdeps.
for needed in qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript \
              qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates \
              qml6-module-qtquick-layouts qml6-module-qtquick-window \
              fonts-noto-color-emoji fonts-symbola ca-certificates \
              libqt6quick6 libqt6network6 libqt6gui6 libqt6core6 libc6 \
              libmicrohttpd12 libcpp-httplib0.11; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$needed" ||
    fail "Depends lacks $needed"
done

# Exactly these files, nothing more and nothing less.
expected=(
  ./usr/bin/pizarra
  ./usr/bin/pizarra-demo-service
  ./usr/bin/pizarra-ctl
  ./usr/lib/systemd/user/pizarra.service
  ./usr/lib/systemd/user/pizarra-session.target
  ./usr/libexec/pizarra/pizarra-launch
  ./usr/share/applications/pizarra.desktop
  ./usr/share/doc/pizarra/README.md
  ./usr/share/doc/pizarra/changelog.gz
  ./usr/share/doc/pizarra/copyright
  ./usr/share/man/man1/pizarra-demo-service.1.gz
  ./usr/share/man/man1/pizarra-ctl.1.gz
  ./usr/share/man/man1/pizarra.1.gz
  ./usr/share/doc/pizarra/service.env.example
  ./usr/share/doc/pizarra/prometheus/pizarra-alerts.yml
  ./usr/share/doc/pizarra/prometheus/pizarra-alerts.test.yml
  ./usr/share/doc/pizarra/prometheus/prometheus.yml
  ./usr/share/doc/pizarra/prometheus/prometheus-agent.yml
  ./usr/share/doc/pizarra/prometheus/targets.example.yml
  ./usr/share/doc/pizarra/prometheus/alertmanager.yml
  ./usr/share/doc/pizarra/prometheus/consoles/pizarra.html
  ./usr/share/icons/hicolor/256x256/apps/pizarra.png
  ./usr/share/pizarra/autostart/pizarra.desktop
)
for licence in "$source"/assets/LICENSES/*; do
  expected+=("./usr/share/doc/pizarra/$(basename "$licence")")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort > "$work/files.txt"
# The program's modules, in its own folder under the library folder (with or without the
# architecture's name in it, as the build was configured).
moduledir=$(sed -n 's|^\(\./usr/lib/\([^/]*/\)\{0,1\}pizarra\)/pizarra-demo\.so$|\1|p' "$work/files.txt")
[ -n "$moduledir" ] || fail "the package has no demo module under /usr/lib"
expected+=("$moduledir/pizarra-demo.so" "$moduledir/pizarra-status-endpoint.so")
printf '%s\n' "${expected[@]}" | LC_ALL=C sort > "$work/expected.txt"
diff -u "$work/expected.txt" "$work/files.txt" || fail "the package's file list differs (- expected, + packaged)"
programs=$(dpkg-deb -c "$deb" | grep -E ' \./usr/(bin/[^/]+|libexec/pizarra/pizarra-launch)$')
[ "$(printf '%s\n' "$programs" | grep -c '^-rwxr-xr-x')" -eq 4 ] ||
  fail "the four programs are not all executable: $programs"

# The script that keeps a removed package known to dpkg until it is purged.
dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - | grep -q '^-rwxr-xr-x .* \./postrm$' ||
  fail "the package has no executable postrm"

# Remove, then purge, in a root of its own (its own dpkg database; the maintainer script runs
# with DPKG_ROOT pointing there): the removed package stays known until purged, and the purge
# takes away a link that "systemctl --global enable" made. Another architecture's package (the arm64
# one, checked on this machine) is taken as it is: only its scripts and files are looked at here.
sysroot="$work/sysroot"
mkdir -p "$sysroot/var/lib/dpkg/info" "$sysroot/var/lib/dpkg/updates" \
         "$sysroot/etc/systemd/user/graphical-session.target.wants"
: > "$sysroot/var/lib/dpkg/status"
in_root() {
  dpkg --root="$sysroot" --force-script-chrootless --force-depends --force-not-root \
       --force-architecture \
       --log=/dev/null "$@" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg $*"; }
}
state() { dpkg-query --admindir="$sysroot/var/lib/dpkg" -W -f='${db:Status-Abbrev}' pizarra 2>/dev/null || true; }
global_link="$sysroot/etc/systemd/user/graphical-session.target.wants/pizarra.service"
in_root --install "$deb"
[ "$(state)" = "ii " ] || fail "not installed in the private root: '$(state)'"
ln -s /usr/lib/systemd/user/pizarra.service "$global_link"
in_root --remove pizarra
[ "$(state)" = "rc " ] || fail "a removed package is not kept until purged: '$(state)'"
[ ! -e "$sysroot/usr/bin/pizarra" ] || fail "remove left /usr/bin/pizarra"
[ -L "$global_link" ] || fail "remove took away an administrator's link"
in_root --purge pizarra
[ ! -L "$global_link" ] || fail "purge left the link of a unit enabled for every account"
case "$(state)" in "" | "un " | "pn ") ;; *) fail "purge left the package as '$(state)'" ;; esac
echo "remove, then purge: clean"

# --- Debian's own checks ------------------------------------------------------------------------
if command -v lintian > /dev/null; then
  # Every finding is printed; an error or a warning fails the test. Pedantic and informational
  # notes are allowed (the README lists the ones that stay, and why).
  lintian_out=$(lintian --info --pedantic "$deb" 2>&1) || true
  echo "lintian --info --pedantic:"
  printf '%s\n' "${lintian_out:-(nothing)}"
  if grep -q '^[EW]: ' <<< "$lintian_out"; then fail "lintian reports errors or warnings"; fi
else
  echo "lintian not installed: the package is not checked by it"
fi
# The man pages and the changelog are what Debian wants: gzip -9 without a name or a date.
for gz in usr/share/man/man1/pizarra.1.gz usr/share/man/man1/pizarra-demo-service.1.gz \
          usr/share/man/man1/pizarra-ctl.1.gz usr/share/doc/pizarra/changelog.gz; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./$gz" > "$work/doc.gz"
  gzip -t "$work/doc.gz" || fail "$gz is not gzip"
  [ "$(od -An -tu1 -j3 -N1 "$work/doc.gz" | tr -d ' ')" = 0 ] || fail "$gz keeps a name"
  [ "$(od -An -tu4 -j4 -N4 "$work/doc.gz" | tr -d ' ')" = 0 ] || fail "$gz keeps a date"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/pizarra/changelog.gz | gzip -dc |
  head -n 1 | grep -q "^pizarra ($version) " || fail "the changelog is not for $version"
# Each manual page says how its program ends, what files it reads and what environment it takes.
for page in pizarra pizarra-demo-service; do
  text=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/man/man1/$page.1.gz" | gzip -dc)
  for section in 'EXIT STATUS' FILES ENVIRONMENT; do
    grep -q "^\.SH \"\?$section\"\?\$" <<< "$text" || fail "man $page has no $section section"
  done
done
grep -q 'service.env' <<< "$(dpkg-deb --fsys-tarfile "$deb" |
  tar -xOf - ./usr/share/man/man1/pizarra.1.gz | gzip -dc)" || fail "man pizarra names no service.env"

# --- the extracted programs -------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
for program in "$root"/usr/bin/*; do
  file -b "$program" | grep -q "^ELF 64-bit .*, $machine," ||
    fail "$(basename "$program") is not an $arch program: $(file -b "$program")"
done
if [ -n "$runner" ]; then
  # Each program is handed to the runner by a script in its place, so that the launcher and the
  # unit below start it as installed.
  for program in "$root"/usr/bin/*; do
    mv "$program" "$program.$arch"
    printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$runner" "$program.$arch" > "$program"
    chmod 755 "$program"
  done
fi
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

# A drawn board (pictures, logos, text), not an empty window: it does not compress to nothing.
# The first results come over a real socket, and an emulated program on a busy machine may need
# far longer than usual for them: while the board is still empty, it is shot again after a longer
# wait, as the screenshot tests do.
for after in 3 10 30; do
  "$root/usr/bin/pizarra" --demo --screenshot "$work/demo.png" --size 1280x720 --after "$after" \
    > "$work/demo.log" 2>&1 || { cat "$work/demo.log" >&2; fail "pizarra --demo --screenshot failed"; }
  is_png "$work/demo.png" || fail "no PNG written"
  [ "$(png_size "$work/demo.png")" = 1280x720 ] || fail "screenshot is $(png_size "$work/demo.png")"
  [ "$(stat -c %s "$work/demo.png")" -gt 40000 ] && break
  echo "the board was still empty after ${after} s: shot again after a longer wait"
done
[ "$(stat -c %s "$work/demo.png")" -gt 40000 ] || fail "the screenshot looks empty after 30 s"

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

# The desktop launcher takes the URL from service.env (read, never run) and hands it on: the
# file in ~/.config/Pizarra, or while that is absent the one earlier versions used.
launch="$root/usr/libexec/pizarra/pizarra-launch"
mkdir -p "$home/.config/pizarra" "$home/.config/Pizarra"
launched_url() { # what pizarra was given, from its refusal of an unusable URL
  status=0; "$launch" --screenshot "$work/refused.png" > "$work/refused.log" 2>&1 || status=$?
  [ "$status" -eq 2 ] || { cat "$work/refused.log" >&2; fail "plain http to a remote host was not refused ($status)"; }
  sed -n 's/.*unusable service URL "\([^"]*\)".*/\1/p' "$work/refused.log"
}
printf '# where the results come from\nPIZARRA_SERVICE_URL=http://old.example.net\n' \
  > "$home/.config/pizarra/service.env"
[ "$(launched_url)" = http://old.example.net ] ||
  { cat "$work/refused.log" >&2; fail "the URL of the earlier versions' service.env did not reach pizarra"; }
printf 'PIZARRA_SERVICE_URL=http://new.example.net\n' > "$home/.config/Pizarra/service.env"
[ "$(launched_url)" = http://new.example.net ] ||
  { cat "$work/refused.log" >&2; fail "~/.config/Pizarra/service.env does not win over the old one"; }
grep -q "PIZARRA_SERVICE_URL in $home/.config/Pizarra/service.env" "$work/refused.log" ||
  { cat "$work/refused.log" >&2; fail "the refusal does not name the file the URL came from"; }
rm "$home/.config/pizarra/service.env"
printf 'PIZARRA_SERVICE_URL="http://127.0.0.1:9"\n' > "$home/.config/Pizarra/service.env"
"$launch" --screenshot "$work/launched.png" --after 2 > "$work/launched.log" 2>&1 ||
  { cat "$work/launched.log" >&2; fail "the launcher did not start pizarra"; }
is_png "$work/launched.png" || fail "the launcher's run wrote no PNG"
# The status endpoint's address reaches pizarra too (one that cannot be used: it says so).
printf 'PIZARRA_SERVICE_URL="http://127.0.0.1:9"\nPIZARRA_STATUS_LISTEN=nowhere\n' \
  > "$home/.config/Pizarra/service.env"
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
  grep -q "^ExecStart=$root/usr/bin/pizarra --fullscreen\$" \
    "$work/units/pizarra.service" || fail "unexpected ExecStart in the unit"
  cp "$root/usr/lib/systemd/user/pizarra-session.target" "$work/units/"
  verify=$(systemd-analyze --user --man=no verify "$work/units/pizarra.service" \
           "$work/units/pizarra-session.target" 2>&1) ||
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
# --- the fleet's Ansible playbook (packaging/ansible) ------------------------------------------
if command -v ansible-playbook > /dev/null; then
  cp -r "$source/packaging/ansible" "$work/ansible"
  cp "$work/ansible/group_vars/shops/vault.yml.example" "$work/ansible/group_vars/shops/vault.yml"
  (cd "$work/ansible" && ANSIBLE_LOCAL_TEMP="$work/ansible-tmp" \
     ansible-playbook -i inventory.example.ini --syntax-check pizarra.yml) > "$work/ansible.log" 2>&1 ||
    { cat "$work/ansible.log" >&2; fail "ansible-playbook --syntax-check"; }
  echo "ansible-playbook --syntax-check: clean"
  if command -v ansible-lint > /dev/null; then
    (cd "$work/ansible" && ansible-lint --offline --nocolor pizarra.yml) > "$work/lint.log" 2>&1 ||
      { cat "$work/lint.log" >&2; fail "ansible-lint"; }
    echo "ansible-lint: $(tail -n 1 "$work/lint.log")"
  fi
else
  echo "ansible-playbook not installed: the playbook is not checked"
fi
echo "package checked"
