#!/usr/bin/env bash
# Builds FriBidi as a static library for 64-bit Windows with MinGW-w64,
# from Debian's fribidi source package, into
#   ~/.cache/qorvane-win/fribidi-<version>-x86_64/{include,lib}
# and prints that folder (see source_lib.sh for the cache).
#   bash scripts/windows/fribidi.sh [--force]
set -euo pipefail
source "$(dirname "$0")/source_lib.sh"

# Bump when the build below changes, so caches everywhere are rebuilt.
recipe=1

build_fribidi() {
  local src=$1 prefix=$2 work=$3
  mkdir -p "$work/build"
  cd "$work/build"
  # The Unicode tables ship generated, so nothing runs on the build machine.
  "$src/configure" --host="$QV_WIN_TRIPLE" --prefix="$prefix" \
    --enable-static --disable-shared --disable-docs \
    CC="$QV_WIN_TRIPLE-gcc-posix" CFLAGS="-O2"
  make -C lib -j"$(nproc)"
  make -C lib install
  make install-pkgconfigDATA
  # Users of the static library must not ask for dllimport.
  sed -i 's/^Cflags:.*/& -DFRIBIDI_LIB_STATIC/' "$prefix/lib/pkgconfig/fribidi.pc"
  [[ -f "$prefix/lib/libfribidi.a" && -f "$prefix/include/fribidi/fribidi.h" ]]
}

qv_win_source_lib fribidi fribidi libfribidi0 "$recipe" build_fribidi "$@"
