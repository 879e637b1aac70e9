#!/usr/bin/env bash
# Builds Tcl/Tk 8.6 for 64-bit Windows with MinGW-w64, from the upstream
# sources that Debian ships in its tcl8.6 and tk8.6 source packages, into
#   ~/.cache/qorvane-win/tcltk-<version>-r<recipe>-x86_64/{bin,lib,include,share}
# and prints that folder. Tcl links Debian's zlib1.dll for Windows
# (libz-mingw-w64-dev, see deps.sh) in place of the prebuilt one in Tcl's
# tree; the DLLs carry no debug information; share/licenses holds the
# licences of Tcl and Tk (zlib's comes from Debian, cmake/windows.cmake). Tk gets our patches from patches/tk-*.patch. A finished build is
# reused (see source_lib.sh for the cache): it is keyed by the version and
# by the recipe number below, both in the folder's name, so clones with
# different recipes on one machine do not rebuild over each other.
#   bash scripts/windows/tcltk.sh           # build when not cached
#   bash scripts/windows/tcltk.sh --force   # build again
set -euo pipefail
source "$(dirname "$0")/source_lib.sh"

# Bump when the build below changes, so caches everywhere are rebuilt.
recipe=6
folder=tcltk-%s-r$recipe

cached() {
  qv_win_cached_version "$folder" "$recipe" "$(qv_win_upstream_version tcl8.6)"
}

fetch() {
  local work=$1
  echo "Fetching the Tcl/Tk sources" >&2
  qv_win_fetch_sources "$work/src" tcl8.6 tk8.6 >&2
  basename "$(ls "$work"/src/tcl8.6_*.orig.tar.*)" |
    sed 's/^tcl8\.6_\([0-9.]*[0-9]\).*/\1/'
}

build() {
  local work=$1 prefix=$2 version=$3 tcl_tar tk_tar jobs f
  local host tools zlib=/usr/$QV_WIN_TRIPLE
  [[ -s "$zlib/lib/zlib1.dll" && -s "$zlib/lib/libz.dll.a" ]] ||
    { echo "no zlib for Windows: install libz-mingw-w64-dev" >&2; exit 1; }
  tcl_tar=$(ls "$work"/src/tcl8.6_*.orig.tar.*)
  tk_tar=$(ls "$work"/src/tk8.6_*.orig.tar.*)
  tar -xf "$tcl_tar" -C "$work"
  tar -xf "$tk_tar" -C "$work"
  for f in "$QV_WIN_REPO"/scripts/windows/patches/tk-*.patch; do
    patch -p1 -s -d "$work/tk$version" <"$f" >&2
  done
  # Tcl's build copies and links the zlib of compat/zlib/win64.
  cp "$zlib/lib/zlib1.dll" "$zlib/lib/libz.dll.a" \
    "$work/tcl$version/compat/zlib/win64/"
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

  "$QV_WIN_TRIPLE-strip" --strip-unneeded "$prefix/bin/tcl86.dll" \
    "$prefix/bin/tk86.dll"
  mkdir -p "$prefix/share/licenses"
  cp "$work/tcl$version/license.terms" "$prefix/share/licenses/tcl.txt"
  cp "$work/tk$version/license.terms" "$prefix/share/licenses/tk.txt"

  for f in bin/tcl86.dll bin/tk86.dll bin/zlib1.dll lib/libtcl86.dll.a \
           lib/libtk86.dll.a include/tcl.h include/tk.h lib/tcl8.6/init.tcl \
           lib/tk8.6/tk.tcl share/licenses/tcl.txt share/licenses/tk.txt; do
    [[ -f "$prefix/$f" ]] || { echo "Tcl/Tk build lacks $f" >&2; exit 1; }
  done
  cmp -s "$zlib/lib/zlib1.dll" "$prefix/bin/zlib1.dll" ||
    { echo "Tcl/Tk build did not take Debian's zlib1.dll" >&2; exit 1; }
}

qv_win_cached_build "$folder" "$recipe" "tcltk-r$recipe.lock" cached fetch build "$@"
