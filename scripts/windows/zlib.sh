#!/usr/bin/env bash
# Builds zlib for 64-bit Windows with MinGW-w64, from the sources Debian
# ships in its zlib source package, into
#   ~/.cache/qorvane-win/zlib-<version>-x86_64/{bin,lib,include,share}
# and prints that folder: zlib1.dll, its import library, the headers and
# the licence. Tcl is built against it (scripts/windows/tcltk.sh), so the
# zlib1.dll we ship is one built from source, not the prebuilt copy in
# Tcl's tree. Reused while the version and the recipe number stay (see
# source_lib.sh for the cache).
#   bash scripts/windows/zlib.sh [--force]
set -euo pipefail
source "$(dirname "$0")/source_lib.sh"
source "$(dirname "$0")/sources.sh"

# Bump when the build below changes, so caches everywhere are rebuilt.
recipe=2

cached() {
  local version
  version=$(qv_win_upstream_version zlib1g)
  # "1.2.13.dfsg" gives "1.2.13."
  qv_win_cached_version zlib-%s "$recipe" "${version%.}"
}

fetch() {
  local work=$1
  echo "Fetching the zlib sources" >&2
  qv_win_fetch_newest "$work/src" zlib zlib1g >&2
  basename "$(ls "$work"/src/zlib_*.orig.tar.* | grep -v '\.asc$')" |
    sed 's/^zlib_\([0-9.]*[0-9]\).*/\1/'
}

build() {
  local work=$1 prefix=$2 version=$3 tar_file sources internal f
  tar_file=$(ls "$work"/src/zlib_*.orig.tar.* | grep -v '\.asc$')
  mkdir -p "$work/zlib"
  tar -xf "$tar_file" -C "$work/zlib" --strip-components=1

  # Debian's tarball leaves out upstream's win32/ folder (its makefile,
  # export list and resource script), so the library is built here directly:
  # the functions zlib.h declares are exported by name, as upstream's
  # zlib1.dll exports them, and zlib's internals are not.
  echo "Building zlib $version for Windows" >&2
  sources=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback
           inffast inflate inftrees trees uncompr zutil)
  internal=_dist_code,_length_code,_tr_align,_tr_flush_bits,_tr_flush_block
  internal+=,_tr_init,_tr_stored_block,_tr_tally,deflate_copyright,gz_error
  internal+=,inflate_copyright,inflate_fast,inflate_table,z_errmsg,zcalloc,zcfree
  mkdir -p "$prefix"/{bin,lib,include}
  (cd "$work/zlib" &&
    for s in "${sources[@]}"; do
      "$QV_WIN_TRIPLE-gcc" -O2 -Wall -c "$s.c" -o "$s.o" || exit 1
    done &&
    "$QV_WIN_TRIPLE-gcc" -shared -o "$prefix/bin/zlib1.dll" \
      "${sources[@]/%/.o}" -Wl,--out-implib,"$prefix/lib/libz.dll.a" \
      -Xlinker --exclude-symbols -Xlinker "$internal" &&
    cp zlib.h zconf.h "$prefix/include/") >"$work/zlib.log" 2>&1 ||
    { tail -n 60 "$work/zlib.log" >&2; exit 1; }
  "$QV_WIN_TRIPLE-strip" --strip-unneeded "$prefix/bin/zlib1.dll"

  mkdir -p "$prefix/share/licenses"
  cp "$work/zlib/LICENSE" "$prefix/share/licenses/zlib.txt"

  for f in bin/zlib1.dll lib/libz.dll.a include/zlib.h share/licenses/zlib.txt; do
    [[ -s "$prefix/$f" ]] || { echo "zlib build lacks $f" >&2; exit 1; }
  done
}

qv_win_cached_build zlib-%s "$recipe" zlib.lock cached fetch build "$@"
