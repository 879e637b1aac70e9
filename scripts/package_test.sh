#!/usr/bin/env bash
# Tries the Linux package as a user would: builds the .deb from an existing
# build folder, installs it with apt, checks every menu entry with
# desktop-file-validate, starts each program from its entry's Exec line on
# a virtual display and waits for its window, then removes the package and
# checks that nothing of it is left but the user's data.
#   bash scripts/package_test.sh [BUILD_DIR]     # default: build
# Needs root (or sudo) for apt and dpkg. Screenshots go to BUILD_DIR/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
artifacts=$build/artifacts
mkdir -p "$artifacts"

fail() { echo "package test FAILED: $*" >&2; exit 1; }
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

rm -f "$build"/qorvane_*.deb
cmake --build "$build" --target package >/dev/null
deb=$(ls "$build"/qorvane_*_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# The package must not have been installed before; a leftover from an
# interrupted run is removed first.
"${sudo[@]}" dpkg -r qorvane >/dev/null 2>&1 || true
# As the README tells users: apt resolves the package's computed
# dependencies (recommends left out, so the machine's fonts stay as the
# other tests expect them).
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "$(realpath "$deb")" >/dev/null
installed=1
cleanup() {
  [[ -z "${QV_APP_PIDS:-}" ]] || kill $QV_APP_PIDS 2>/dev/null || true
  if [[ -n "${installed:-}" ]]; then
    "${sudo[@]}" dpkg -r qorvane >/dev/null 2>&1 || true
  fi
  [[ -z "${home:-}" ]] || rm -rf "$home"
  [[ -z "${QV_XVFB_PID:-}" ]] || kill "$QV_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
files=$(dpkg -L qorvane)

entries=(/usr/share/applications/qorvane-*.desktop)
[[ ${#entries[@]} -eq 5 ]] || fail "expected 5 menu entries, found ${#entries[@]}"
for size in 16 24 32 48 64 128 256; do
  [[ -f /usr/share/icons/hicolor/${size}x${size}/apps/qorvane.png ]] ||
    fail "no ${size}px icon"
done
[[ -f /usr/share/qorvane/links.json ]] || fail "no packed resources"
grep -q "nlohmann" /usr/share/doc/qorvane/copyright ||
  fail "no licences in /usr/share/doc/qorvane/copyright"

source scripts/xvfb.sh
# The programs must run as a user starts them from the menu: their own
# home, no test overrides.
unset APPDATA XDG_DATA_HOME XDG_CONFIG_HOME
home=$(mktemp -d "${TMPDIR:-/tmp}/qv-home.XXXXXX")
export HOME=$home
qv_start_xvfb

for entry in "${entries[@]}"; do
  desktop-file-validate "$entry" || fail "$entry does not validate"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  name=$(sed -n 's/^Name=//p' "$entry")
  [[ -n "$exec_line" && -n "$wm_class" && -n "$name" ]] ||
    fail "$entry lacks Exec, StartupWMClass or Name"
  # Exec holds one program name and no field codes: started as the
  # launcher would, through PATH.
  [[ "$exec_line" =~ ^[A-Za-z]+$ ]] || fail "unexpected Exec line: $exec_line"
  program=$(command -v "$exec_line") || fail "$exec_line is not on PATH"
  [[ "$program" == /usr/bin/* ]] || fail "$exec_line runs $program"
  "$program" >"$home/$exec_line.log" 2>&1 &
  pid=$!
  QV_APP_PIDS="$pid"
  window=
  for _ in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --class "^${wm_class}\$" \
               2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$window" ]] || {
    cat "$home/$exec_line.log" >&2
    fail "$exec_line showed no window of class $wm_class"
  }
  sleep 1
  import -window root "$artifacts/installed-$exec_line.png" 2>/dev/null || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  QV_APP_PIDS=
  echo "started from its menu entry: $exec_line ($name)"
done

# The data landed where Linux keeps it, not in the middle of the home.
[[ -d "$home/.local/share/Velmora" ]] ||
  fail "no app folder in ~/.local/share/Velmora"
[[ ! -e "$home/Velmora" ]] || fail "an app folder was made in the home folder"

"${sudo[@]}" dpkg -r qorvane >/dev/null
installed=
dpkg -s qorvane >/dev/null 2>&1 && fail "the package is still installed"
while IFS= read -r f; do
  # Shared folders (/usr, /usr/share...) stay; everything of ours goes.
  [[ -d "$f" ]] && continue
  [[ -e "$f" ]] && fail "$f is left after removal"
done <<<"$files"
[[ ! -e /usr/share/qorvane ]] || fail "/usr/share/qorvane is left"
[[ -d "$home/.local/share/Velmora" ]] || fail "the user's data went with it"
echo "package test passed: $(basename "$deb")"
