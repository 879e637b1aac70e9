#!/usr/bin/env bash
# Builds FreeType as a static library for 64-bit Windows with MinGW-w64,
# from Debian's freetype source package, into
#   ~/.cache/qorvane-win/freetype-<version>-x86_64/{include,lib}
# and prints that folder (see source_lib.sh for the cache).
#   bash scripts/windows/freetype.sh [--force]
set -euo pipefail
source "$(dirname "$0")/source_lib.sh"

# Bump when the build below changes, so caches everywhere are rebuilt.
recipe=1

build_freetype() {
  local src=$1 prefix=$2 work=$3
  # TrueType outlines are all the programs load: no compressed fonts,
  # colour bitmaps or HarfBuzz, so FreeType needs no other library.
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$QV_WIN_REPO/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$work/build"
  cmake --install "$work/build"
  [[ -f "$prefix/lib/libfreetype.a" && -f "$prefix/include/freetype2/ft2build.h" ]]
}

qv_win_source_lib freetype freetype libfreetype6 "$recipe" build_freetype "$@"
