#!/usr/bin/env bash
# Builds the Windows installer from the program folder with NSIS
# (scripts/windows/installer.nsi) and, with --test, checks its round trip
# under Wine in a fresh prefix: a silent install, the files, Start-menu
# shortcuts and uninstall key, StickyNotes started from the installed
# folder showing its window, and a silent uninstall that removes all of it
# but the user's data.
#   bash scripts/windows/installer.sh FOLDER OUT_DIR [--test]
# FOLDER is the program folder (bin/, lib/, licenses/); the installer is
# written to OUT_DIR/Qorvane-Setup-<version>.exe, the test's screenshot
# beside it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

folder=$(realpath "$1")
out_dir=$(realpath "$2")
test=0
[[ "${3:-}" == "--test" ]] && test=1
programs=(StickyNotes Pomodoro QuickLauncher Converter SiteBlocker)

fail() { echo "installer test FAILED: $*" >&2; exit 1; }

identity=$QV_WIN_REPO/src/common/identity.h
const_of() { sed -n "s/.*constexpr const char\* $1 = \"\(.*\)\";.*/\1/p" "$identity"; }
version=$(const_of VERSION)
year=$(const_of COPYRIGHT_YEAR)
[[ -n "$version" && -n "$year" ]] || { echo "no version in $identity" >&2; exit 1; }
setup=$out_dir/Qorvane-Setup-$version.exe

# Each program's Arabic name, the shortcut's name, as its tool class
# declares it (StickyNotes: src/tools_daily/sticky_notes.h).
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
declare -A names
for p in "${programs[@]}"; do
  header=$QV_WIN_REPO/src/tools_daily/$(sed 's/\([a-z]\)\([A-Z]\)/\1_\2/g' <<<"$p" | tr 'A-Z' 'a-z').h
  names[$p]=$(sed -n 's/.*constexpr std::string_view name = "\(.*\)";.*/\1/p' "$header")
  [[ -n "${names[$p]}" ]] || { echo "no name for $p in $header" >&2; exit 1; }
  echo "!define NAME_$p \"${names[$p]}\"" >>"$work/names.nsh"
done

mkdir -p "$out_dir"
rm -f "$setup"
makensis -V2 -INPUTCHARSET UTF8 -DFOLDER="$folder" -DNAMES="$work/names.nsh" \
  -DOUT="$setup" -DVERSION="$version" \
  -DCOPYRIGHT="© $year Qorvane. All rights reserved." \
  "$QV_WIN_REPO/scripts/windows/installer.nsi"
echo "$setup ($(du -h "$setup" | cut -f1))"
[[ $test -eq 1 ]] || exit 0

# --- The round trip under Wine -----------------------------------------------

qv_win_start_session
# Wine's menu builder would copy the shortcuts into this machine's menus.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;$WINEDLLOVERRIDES"
trap 'qv_win_stop_wine; rm -rf "$work"; [[ -z "${QV_XVFB_PID:-}" ]] || kill "$QV_XVFB_PID" 2>/dev/null || true' EXIT

winvar() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
installed=$(unix_path "$(winvar LOCALAPPDATA)\\Programs\\Qorvane")
menu=$(unix_path "$(winvar APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\قورفان")
data=$(unix_path "$(winvar APPDATA)\\Velmora")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qorvane'
[[ -n "$installed" && -n "$data" ]] || fail "Wine gave no user folders"

# The user's data from before, which the uninstaller must leave alone.
mkdir -p "$data"
echo '{"kept": true}' >"$data/kept.json"

echo "Installing silently into $installed"
wine "$setup" /S || fail "the installer exited with $?"
for f in Uninstall.exe bin/tcl86.dll bin/tk86.dll bin/zlib1.dll bin/links.json \
         lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl licenses/tcl.txt licenses/zlib.txt; do
  [[ -f "$installed/$f" ]] || fail "the installed folder lacks $f"
done
for p in "${programs[@]}"; do
  [[ -f "$installed/bin/$p.exe" ]] || fail "the installed folder lacks $p.exe"
  [[ -f "$menu/${names[$p]}.lnk" ]] || fail "no Start-menu shortcut ${names[$p]}.lnk"
done
wine reg query "$key" /v UninstallString 2>/dev/null | tr -d '\r' |
  grep -qF 'Uninstall.exe' || fail "no uninstall key $key"
echo "Installed: files, ${#programs[@]} shortcuts and the uninstall key"

# StickyNotes from the installed folder, as its shortcut starts it.
unset TCL_LIBRARY TK_LIBRARY
log=$work/StickyNotes.log
(cd "$work" && exec wine "$installed/bin/StickyNotes.exe" >"$log" 2>&1) &
pid=$!
window=
deadline=$((SECONDS + 120))  # a first start in a fresh prefix is slow
while [[ $SECONDS -lt $deadline && -z "$window" ]]; do
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "StickyNotes ended before its window showed"; }
  for w in $(xdotool search --onlyvisible --classname '^stickynotes\.exe$' 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in
      ""|"Default IME"|TtkMonitorWindow) ;;  # Wine's and Tk's helpers
      *) window=$w; break ;;
    esac
  done
  [[ -n "$window" ]] || sleep 0.2
done
[[ -n "$window" ]] || fail "no StickyNotes window within 120s"
sleep 2
import -window root "$out_dir/StickyNotes-installed-wine.png"
echo "StickyNotes shows its window: $(xdotool getwindowname "$window")"
kill "$pid" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wait "$pid" 2>/dev/null || true
wineserver -p 2>/dev/null || true

# The uninstaller copies itself away and returns at once; the folder going
# tells that it has finished.
echo "Uninstalling silently"
wine "$installed/Uninstall.exe" /S || fail "the uninstaller exited with $?"
deadline=$((SECONDS + 60))
while [[ -e "$installed" && $SECONDS -lt $deadline ]]; do sleep 0.5; done
[[ ! -e "$installed" ]] || fail "the program folder is still there: $(ls -A "$installed")"
[[ ! -e "$menu" ]] || fail "the Start-menu folder is still there: $(ls -A "$menu")"
if wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall key is still there"; fi
[[ -f "$data/kept.json" ]] || fail "the uninstaller removed the user's data"
echo "installer test passed: installed, started, uninstalled, data kept"
