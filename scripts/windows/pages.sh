#!/usr/bin/env bash
# The five programs as a Windows user sees them, under Wine with fonts
# like Windows' (see qv_win_windows_like): at each DPI of QV_PAGES_DPI
# (default "96 120 144") starts each program from the zip, screenshots its
# window into artifacts/pages/<Program>-<dpi>.png, checks that the window
# carries the brand icon, closes it with Alt+F4 and checks that the
# process has ended. With BUILD_DIR (a Windows build with tests) it first
# runs the right-to-left drawing test, and the tool window test at each DPI.
#   bash scripts/windows/pages.sh [ZIP] [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

zip=$(realpath "${1:-/work/build-win/artifacts/Qorvane-Windows.zip}")
build=${2:-}
shots=$(dirname "$zip")/pages
programs=(StickyNotes Pomodoro QuickLauncher SiteBlocker Converter)
start_bound=120  # seconds; a first start in a fresh prefix is slow
close_bound=5  # closing is immediate; this is only how long to look

fail() { echo "pages test FAILED: $*" >&2; failed=1; }
failed=0

bash "$QV_WIN_REPO/scripts/windows/deps.sh"
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/qv-pages.XXXXXX")
(cd "$unpacked" && cmake -E tar xf "$zip")
folder=$unpacked/Qorvane
mkdir -p "$shots"

# A screen large enough for the window at 144 DPI (1.5 x 1000x760).
export QV_XVFB_SCREEN=${QV_XVFB_SCREEN:-2000x1500x24}
qv_win_start_session
trap 'qv_win_stop_wine; rm -rf "$unpacked"; [[ -z "${QV_XVFB_PID:-}" ]] || kill "$QV_XVFB_PID" 2>/dev/null || true' EXIT
unset TCL_LIBRARY TK_LIBRARY

# The colours of the window's icon (_NET_WM_ICON, which Wine fills from the
# icon the window has) against the brand icon's at the same size: close
# means the brand icon, Tk's feather is far off.
icon_check() {
  python3 - "$1" "$folder/bin/app.ico" <<'PY'
import subprocess, sys
window, ico = sys.argv[1], sys.argv[2]
raw = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON",
                      "32c", "_NET_WM_ICON"], capture_output=True,
                     text=True).stdout
try:
    nums = [int(v) for v in raw.split("=", 1)[1].replace(",", " ").split()]
except (IndexError, ValueError):
    sys.exit("the window has no icon")
best = None
while len(nums) >= 2:
    w, h = nums[0], nums[1]
    px, nums = nums[2:2 + w * h], nums[2 + w * h:]
    if len(px) == w * h and (best is None or w > best[0]):
        best = (w, h, px)
if best is None:
    sys.exit("the window has no icon")
w, h, px = best
ref = subprocess.run(["convert", ico + "[0]", "-resize", f"{w}x{h}!",
                      "rgba:-"], capture_output=True).stdout
if len(ref) != 4 * w * h:
    sys.exit("cannot read the brand icon")
diff = count = 0
for i, p in enumerate(px):
    a, r, g, b = p >> 24 & 255, p >> 16 & 255, p >> 8 & 255, p & 255
    R, G, B, A = ref[4 * i:4 * i + 4]
    if a < 128 and A < 128:
        continue
    count += 1
    diff += (abs(r - R) + abs(g - G) + abs(b - B)) / 3 if a >= 128 and A >= 128 else 255
score = diff / max(count, 1)
print(f"icon {w}x{h}: mean difference from the brand icon {score:.0f}/255")
sys.exit(0 if score < 40 else "the window's icon is not the brand icon")
PY
}

run_test() {
  local exe
  exe=$(realpath -m "$build/bin/$1.exe")
  [[ -f "$exe" ]] || { fail "$exe not built"; return; }
  echo "-- $1 at $dpi DPI"
  (cd "$build" && bash "$QV_WIN_REPO/scripts/windows/wine-run.sh" "$exe" \
     --gtest_brief=1 "${@:2}") || fail "$1 at $dpi DPI"
}

for dpi in ${QV_PAGES_DPI:-96 120 144}; do
  qv_win_set_dpi "$dpi"
  if [[ -n "$build" ]]; then
    [[ $dpi -eq 96 ]] && run_test qv_gdi_text_test
    # The other cases hold the sizes at 96 DPI.
    run_test qv_tool_window_test --gtest_filter='*AtThisDpi*'
  fi
  for program in "${programs[@]}"; do
    log=$unpacked/$program-$dpi.log
    (cd "$unpacked" && exec wine "$folder/bin/$program.exe" >"$log" 2>&1) &
    pid=$!
    if ! window=$(qv_win_wait_window "$program" "$pid" "$start_bound"); then
      cat "$log" >&2
      fail "$program showed no window at $dpi DPI"
      kill "$pid" 2>/dev/null || true
      continue
    fi
    sleep 3  # Tk finishes drawing
    import -window "$window" "$shots/$program-$dpi.png"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$program at $dpi DPI: ${WIDTH}x${HEIGHT}, $shots/$program-$dpi.png"
    icon_check "$window" || fail "$program's window lacks the brand icon"
    qv_win_close_window "$window" "$pid" "$close_bound" ||
      fail "$program still running ${close_bound}s after Alt+F4"
    wait "$pid" 2>/dev/null || true
  done
done
[[ $failed -eq 0 ]] || exit 1
echo "pages test passed"
