#!/usr/bin/env bash
# Smoke test of the Windows program folder: unpacks the zip as a user
# would, checks that the exe is a windowed program with its icon and
# manifest, starts StickyNotes.exe under Wine on a virtual display, waits for
# its window, takes a screenshot, closes the window as a user does
# (Alt+F4) and checks that the program ends with exit code 0. On the way,
# a second start must hand over to the running copy and open no window.
#   bash scripts/windows/smoke.sh [ZIP]
# ZIP defaults to /work/build-win/artifacts/Qorvane-Windows.zip; the
# screenshot goes beside it as StickyNotes-wine.png. QV_SMOKE_PROGRAM
# names another program of the folder to start instead.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

zip=$(realpath "${1:-/work/build-win/artifacts/Qorvane-Windows.zip}")
program=${QV_SMOKE_PROGRAM:-StickyNotes}
shot=$(dirname "$zip")/${program}-wine.png
start_bound=120  # seconds; a first start in a fresh prefix is slow
close_bound=30

fail() { echo "smoke test FAILED: $*" >&2; exit 1; }

bash "$QV_WIN_REPO/scripts/windows/deps.sh"
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/qv-smoke.XXXXXX")
(cd "$unpacked" && cmake -E tar xf "$zip")
folder=$unpacked/Qorvane
for f in "bin/$program.exe" bin/tcl86.dll bin/tk86.dll bin/zlib1.dll \
         bin/links.json bin/app.ico lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl; do
  [[ -f "$folder/$f" ]] || fail "the program folder lacks $f"
done

# A windowed program (no console) carrying its icon group (resource type
# 14) and its manifest (24).
headers=$("$QV_WIN_TRIPLE-objdump" -p "$folder/bin/$program.exe")
grep -q '^Subsystem.*(Windows GUI)' <<<"$headers" ||
  fail "$program.exe is not a windowed (GUI subsystem) program"
for type in 00000e 000018; do
  grep -qE "^[0-9a-f]+   Entry: ID: 0x$type," <<<"$headers" ||
    fail "$program.exe lacks its icon or manifest (resource type 0x$type)"
done

qv_win_start_session
trap 'qv_win_stop_wine; rm -rf "$unpacked"; [[ -z "${QV_XVFB_PID:-}" ]] || kill "$QV_XVFB_PID" 2>/dev/null || true' EXIT

# Tcl must find its scripts from the folder alone, and the program must
# not depend on the folder it is started from.
unset TCL_LIBRARY TK_LIBRARY
log=$unpacked/$program.log
(cd "$unpacked" && exec wine "$folder/bin/$program.exe" >"$log" 2>&1) &
pid=$!
started=$SECONDS

window=$(qv_win_wait_window "$program" "$pid" "$start_bound") || {
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "$program ended before its window showed"; }
  fail "no $program window within ${start_bound}s"
}
echo "Window after $((SECONDS - started))s: $(xdotool getwindowname "$window")"

# Let Tk finish drawing before the picture.
sleep 3
import -window root "$shot"
echo "Screenshot: $shot"

count=$(qv_win_program_windows "$program" | wc -l)
[[ $count -eq 1 ]] || fail "expected one $program window, found $count (an error dialog?)"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ $WIDTH -ge 400 && $HEIGHT -ge 300 ]] || fail "window is only ${WIDTH}x${HEIGHT}"
echo "Window size: ${WIDTH}x${HEIGHT}"

# A second start while the first runs hands over to the first: it ends
# with exit code 0 and opens no window of its own.
second_log=$unpacked/$program-second.log
(cd "$unpacked" && exec wine "$folder/bin/$program.exe" >"$second_log" 2>&1) &
second=$!
deadline=$((SECONDS + start_bound))
while kill -0 "$second" 2>/dev/null && [[ $SECONDS -lt $deadline ]]; do
  sleep 0.5
done
kill -0 "$second" 2>/dev/null && fail "a second $program still runs after ${start_bound}s"
status=0
wait "$second" || status=$?
[[ $status -eq 0 ]] || { cat "$second_log" >&2; fail "the second $program exited with $status"; }
count=$(qv_win_program_windows "$program" | wc -l)
[[ $count -eq 1 ]] || fail "after a second start: $count $program windows, expected the first alone"
kill -0 "$pid" 2>/dev/null || fail "the first $program ended when the second started"
echo "A second start ended at once (exit code 0); the first window stayed alone"

qv_win_close_window "$window" "$pid" "$close_bound" ||
  fail "$program still running ${close_bound}s after Alt+F4"
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || { cat "$log" >&2; fail "$program exited with $status"; }
echo "smoke test passed: window shown, closed, exit code 0"
