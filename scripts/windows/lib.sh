# Sourced by the scripts in scripts/windows/: shared names, package
# installation and the Wine session.

QV_WIN_TRIPLE=x86_64-w64-mingw32
QV_WIN_ARCH=x86_64
QV_WIN_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Built dependencies outlive any clone, so CI builds them once per machine.
QV_WIN_CACHE=${QV_WIN_CACHE:-$HOME/.cache/qorvane-win}

qv_win_sudo() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

qv_win_apt() {
  qv_win_sudo env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"
}

# Installs those of the named Debian packages that are missing.
qv_win_install() {
  local missing=() p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing: ${missing[*]}"
  qv_win_apt update
  qv_win_apt install --no-install-recommends "${missing[@]}"
}

# Upstream version of a Debian package as apt offers it ("8.6.13+dfsg-2"
# gives "8.6.13"), or nothing when apt does not know it.
qv_win_upstream_version() {
  apt-cache policy "$1" 2>/dev/null |
    sed -n 's/^ *Candidate: *\([0-9]*:\)\{0,1\}\([0-9][0-9.]*\).*/\2/p' |
    head -n 1
}

# qv_win_fetch_sources DEST PACKAGE...: downloads Debian source packages
# (.dsc, orig and debian tarballs) into DEST, with a private apt set-up:
# the machine's own Debian entries, turned into deb-src, in a folder of ours.
# Nothing under /etc/apt changes and the system's package lists stay as
# they are, so other apt users are not disturbed.
qv_win_fetch_sources() {
  local dest=$1
  shift
  local apt_dir
  apt_dir=$(mktemp -d "${TMPDIR:-/tmp}/qv-apt.XXXXXX")
  mkdir -p "$apt_dir"/{sources.d,lists/partial,cache/archives/partial} "$dest"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # deb822 stanzas: keep those that hold "deb" and are not disabled.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
      { n = split($0, line, "\n"); deb = 0; out = ""
        for (i = 1; i <= n; i++) {
          if (line[i] ~ /^Types:/) {
            if (line[i] ~ /[ \t]deb([ \t]|$)/) deb = 1
            line[i] = "Types: deb-src"
          }
          if (line[i] ~ /^Enabled:[ \t]*[Nn]o/) deb = 0
          out = out line[i] "\n"
        }
        if (deb) printf "%s", out "\n" }' "$f" \
      >"$apt_dir/sources.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    sed -n 's/^[ \t]*deb[ \t]/deb-src /p' "$f" \
      >"$apt_dir/sources.d/$(basename "$f" .list).list"
  done
  local opts=(-q -o Dir::Etc::SourceList=/dev/null
              -o Dir::Etc::SourceParts="$apt_dir/sources.d"
              -o Dir::State::Lists="$apt_dir/lists"
              -o Dir::Cache="$apt_dir/cache")
  # As root apt would drop to _apt, which cannot enter our folder.
  [[ $(id -u) -eq 0 ]] && opts+=(-o APT::Sandbox::User=root)
  local status=0
  apt-get "${opts[@]}" update >"$apt_dir/update.log" 2>&1 ||
    { cat "$apt_dir/update.log" >&2; status=1; }
  if [[ $status -eq 0 ]]; then
    (cd "$dest" && apt-get "${opts[@]}" source --download-only "$@") ||
      status=1
  fi
  rm -rf "$apt_dir"
  return "$status"
}

# Starts Wine for this run: a prefix of our own (the user who runs wine
# must own it; it is about 700 MB, so it lives in the temporary folder and
# goes at the end) and a persistent wineserver.
qv_win_start_wine() {
  export WINEDEBUG=${WINEDEBUG:--all}
  # The Mono and Gecko installers would only ask questions.
  export WINEDLLOVERRIDES="mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
  export WINEARCH=win64
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/qv-wine.XXXXXX")
  export WINEPREFIX
  QV_WIN_WINE_STARTED=1
  # Wine would also take every font of this machine through fontconfig:
  # a colour emoji font that GDI cannot draw (no Windows has one) would
  # then be chosen for emoji. Only the fonts of the prefix count, as on
  # Windows; see qv_win_windows_like.
  cat >"$WINEPREFIX/qv-fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><cachedir>$WINEPREFIX/qv-fontconfig</cachedir></fontconfig>
CONF
  export FONTCONFIG_FILE=$WINEPREFIX/qv-fonts.conf
  echo "Creating the Wine prefix $WINEPREFIX"
  wine wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "wineboot did not create a Wine prefix" >&2
    return 1
  fi
  # Saves the server's start on each of the many short runs ctest makes.
  wineserver -p 2>/dev/null || true
  qv_win_windows_like
}

# Makes the prefix behave like Windows where the tests look. Fonts: one
# font with Latin, Arabic and digits standing in for the UI font "Segoe UI"
# (so Tk draws a mixed text in one run, as on Windows), and a symbol font
# linked behind it for what it lacks; Wine's defaults would draw Latin and
# Arabic in different fonts, which Windows never does. Windows: hidden at
# once (see below).
qv_win_windows_like() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts f
  mkdir -p "$fonts"
  for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
           /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
           /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf; do
    [[ -f "$f" ]] && cp "$f" "$fonts/"
  done
  local reg
  reg=$(mktemp "${TMPDIR:-/tmp}/qv-fonts.XXXXXX.reg")
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"Segoe UI"="DejaVu Sans"
"Segoe UI Semibold"="DejaVu Sans"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"DejaVu Sans"=hex(7):53,00,79,00,6d,00,62,00,6f,00,6c,00,61,00,5f,00,68,00,69,00,\
  6e,00,74,00,2e,00,74,00,74,00,66,00,2c,00,53,00,79,00,6d,00,62,00,6f,00,6c,\
  00,61,00,00,00,00,00
"Segoe UI"=hex(7):53,00,79,00,6d,00,62,00,6f,00,6c,00,61,00,5f,00,68,00,69,00,\
  6e,00,74,00,2e,00,74,00,74,00,66,00,2c,00,53,00,79,00,6d,00,62,00,6f,00,6c,\
  00,61,00,00,00,00,00

; The virtual display has no window manager: Wine would wait a second for
; one to confirm each window it hides, so a closed window stayed on screen
; for two seconds. Windows that no manager handles are hidden at once, as
; on Windows.
[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
  wine regedit /S "$reg" >/dev/null 2>&1 || true
  rm -f "$reg"
}

# qv_win_set_dpi DPI: the screen's DPI as Windows' display settings set it
# (96 is 100 %); programs started afterwards see it.
qv_win_set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$1" /f >/dev/null 2>&1
}

# Ends the Wine processes of this run and removes the prefix it made. Call
# before the virtual display goes away, so nothing in Wine loses it.
qv_win_stop_wine() {
  [[ -n "${QV_WIN_WINE_STARTED:-}" ]] || return 0
  QV_WIN_WINE_STARTED=
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  unset FONTCONFIG_FILE
}

# Starts the virtual display (scripts/xvfb.sh) and Wine, and stops both,
# Wine first, when the calling script exits.
qv_win_start_session() {
  source "$QV_WIN_REPO/scripts/xvfb.sh"
  qv_start_xvfb
  trap 'qv_win_stop_wine; [[ -z "${QV_XVFB_PID:-}" ]] || kill "$QV_XVFB_PID" 2>/dev/null || true' EXIT
  qv_win_start_wine
}

# qv_win_program_windows PROGRAM: the X windows of PROGRAM.exe's own
# top-level windows. Wine names their X class after the exe; its helper
# windows have fixed names.
qv_win_program_windows() {
  local w name
  for w in $(xdotool search --onlyvisible --classname \
               "^${1,,}\\.exe\$" 2>/dev/null); do
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    case "$name" in ""|"Default IME"|TtkMonitorWindow) continue ;; esac
    echo "$w"
  done
}

# qv_win_wait_window PROGRAM PID BOUND: prints PROGRAM's first window once
# it shows; fails when the process ends first or BOUND seconds pass.
qv_win_wait_window() {
  local window deadline=$((SECONDS + $3))
  while [[ $SECONDS -lt $deadline ]]; do
    kill -0 "$2" 2>/dev/null || return 1
    window=$(qv_win_program_windows "$1" | head -n 1)
    [[ -n "$window" ]] && { echo "$window"; return 0; }
    sleep 0.2
  done
  return 1
}

# qv_win_close_window WINDOW PID BOUND: Alt+F4 to WINDOW, as a user closes
# it (Wine turns it into WM_CLOSE, the close button's message), then waits
# up to BOUND seconds for the process to end. Prints how long the window
# and the process took; fails when the process lives on.
qv_win_close_window() {
  local start=$SECONDS gone=
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --clearmodifiers alt+F4
  while kill -0 "$2" 2>/dev/null && [[ $SECONDS -lt $((start + $3)) ]]; do
    [[ -z "$gone" ]] && ! xdotool getwindowname "$1" >/dev/null 2>&1 &&
      gone=$((SECONDS - start))
    sleep 0.1
  done
  [[ -z "$gone" ]] && ! xdotool getwindowname "$1" >/dev/null 2>&1 &&
    gone=$((SECONDS - start))
  echo "closed: window gone after ${gone:-?}s, process after $((SECONDS - start))s"
  ! kill -0 "$2" 2>/dev/null
}
