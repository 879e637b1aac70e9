# Sourced by the scripts in scripts/windows/: shared names, package
# installation and the Wine session.

QV_WIN_TRIPLE=x86_64-w64-mingw32
QV_WIN_ARCH=x86_64
QV_WIN_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# Built dependencies outlive any clone, so CI builds them once per machine.
QV_WIN_CACHE=${QV_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qorvane-win}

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

# A Wine prefix of our own for this run. The user who runs wine must own
# the prefix, and the Mono/Gecko installers would only ask questions.
qv_win_start_wine() {
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
  export WINEARCH=win64
  if [[ -z "${QV_WIN_OWN_PREFIX:-}" ]]; then
    mkdir -p "$QV_WIN_CACHE"
    WINEPREFIX=$(mktemp -d "$QV_WIN_CACHE/wineprefix.XXXXXX")
    export WINEPREFIX
    QV_WIN_OWN_PREFIX=$WINEPREFIX
    echo "Creating Wine prefix $WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
      echo "wineboot did not create a Wine prefix" >&2
      return 1
    fi
  fi
  # A persistent server saves its start-up on each of the many short runs
  # ctest makes; qv_win_stop_wine ends it.
  wineserver -p
}

# Ends this run's Wine processes and removes the prefix. Call before the
# virtual display goes away, so nothing in Wine loses its display.
qv_win_stop_wine() {
  [[ -n "${QV_WIN_OWN_PREFIX:-}" ]] || return 0
  WINEPREFIX=$QV_WIN_OWN_PREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$QV_WIN_OWN_PREFIX wineserver -w 2>/dev/null || true
  rm -rf "$QV_WIN_OWN_PREFIX"
  QV_WIN_OWN_PREFIX=
}
