#!/usr/bin/env bash
# Builds Tcl/Tk 8.6 for 64-bit Windows with MinGW-w64, from the upstream
# sources that Debian ships in its tcl8.6 and tk8.6 source packages, into
#   ~/.cache/qorvane-win/tcltk-<version>-x86_64/{bin,lib,include}
# and prints that folder. A finished build is reused: it is keyed by the
# version and by this script's contents, so a change here rebuilds it.
#   bash scripts/windows/tcltk.sh           # build when not cached
#   bash scripts/windows/tcltk.sh --force   # build again
set -euo pipefail
source "$(dirname "$0")/lib.sh"

force=0
[[ "${1:-}" == "--force" ]] && force=1
mkdir -p "$QV_WIN_CACHE"

recipe=$(sha256sum "$0" | cut -c1-16)

prefix_for() { echo "$QV_WIN_CACHE/tcltk-$1-$QV_WIN_ARCH"; }
is_built() { [[ -f "$1/.qv-recipe" && "$(cat "$1/.qv-recipe")" == "$recipe" ]]; }

# The fast path asks nothing of the network.
version=$(qv_win_upstream_version tcl8.6)
if [[ $force -eq 0 && -n "$version" ]] && is_built "$(prefix_for "$version")"; then
  prefix_for "$version"
  exit 0
fi

# One build per machine at a time; a second caller waits and reuses it.
exec 9>"$QV_WIN_CACHE/tcltk.lock"
flock 9
if [[ $force -eq 0 && -n "$version" ]] && is_built "$(prefix_for "$version")"; then
  prefix_for "$version"
  exit 0
fi

work=$(mktemp -d "$QV_WIN_CACHE/tcltk-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Fetches the source packages with a private apt configuration: the
# machine's own Debian entries, turned into deb-src, in a folder of ours.
# Nothing under /etc/apt changes and the system's package lists stay as
# they are, so other apt users are not disturbed.
fetch_sources() {
  local apt_dir=$work/apt
  mkdir -p "$apt_dir"/{sources.d,lists/partial,cache/archives/partial} \
    "$work/src"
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
  apt-get "${opts[@]}" update >"$work/apt-update.log" 2>&1 ||
    { cat "$work/apt-update.log" >&2; return 1; }
  (cd "$work/src" && apt-get "${opts[@]}" source --download-only tcl8.6 tk8.6)
}

echo "Fetching the Tcl/Tk sources" >&2
fetch_sources >&2
tcl_tar=$(ls "$work"/src/tcl8.6_*.orig.tar.*)
tk_tar=$(ls "$work"/src/tk8.6_*.orig.tar.*)
version=$(basename "$tcl_tar" | sed 's/^tcl8\.6_\([0-9.]*[0-9]\).*/\1/')
prefix=$(prefix_for "$version")
if [[ $force -eq 0 ]] && is_built "$prefix"; then
  echo "$prefix"
  exit 0
fi

tar -xf "$tcl_tar" -C "$work"
tar -xf "$tk_tar" -C "$work"
rm -rf "$prefix"
host=(--host="$QV_WIN_TRIPLE" --enable-64bit --prefix="$prefix")
tools=(CC="$QV_WIN_TRIPLE-gcc-posix" RC="$QV_WIN_TRIPLE-windres")
jobs=$(nproc)

# Shared libraries: tcl86.dll and tk86.dll beside the programs, their
# script libraries in ../lib, found from the DLL's own location.
echo "Building Tcl $version for Windows" >&2
mkdir -p "$work/tcl-build"
(cd "$work/tcl-build" &&
  "$work/tcl$version/win/configure" "${host[@]}" "${tools[@]}" &&
  make -j"$jobs" && make install) >"$work/tcl.log" 2>&1 ||
  { tail -n 60 "$work/tcl.log" >&2; exit 1; }

echo "Building Tk $version for Windows" >&2
mkdir -p "$work/tk-build"
(cd "$work/tk-build" &&
  "$work/tk$version/win/configure" "${host[@]}" "${tools[@]}" \
    --with-tcl="$prefix/lib" &&
  make -j"$jobs" && make install) >"$work/tk.log" 2>&1 ||
  { tail -n 60 "$work/tk.log" >&2; exit 1; }

for f in bin/tcl86.dll bin/tk86.dll bin/zlib1.dll lib/libtcl86.dll.a \
         lib/libtk86.dll.a include/tcl.h include/tk.h lib/tcl8.6/init.tcl \
         lib/tk8.6/tk.tcl; do
  [[ -f "$prefix/$f" ]] || { echo "Tcl/Tk build lacks $f" >&2; exit 1; }
done
echo "$recipe" >"$prefix/.qv-recipe"
echo "$prefix"
