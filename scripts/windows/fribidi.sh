#!/usr/bin/env bash
# Builds GNU FriBidi for 64-bit Windows as a static library, from the
# upstream source in Debian's fribidi source package, into
#   ~/.cache/qorvane-win/fribidi-<version>-x86_64/{lib,include}
# and prints that folder; cmake/windows.cmake hands its fribidi.pc to
# pkg-config. Reused while the version and the recipe number stay.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# Bump when the build below changes, so caches everywhere are rebuilt.
recipe=1
prefix_for() { echo "$QV_WIN_CACHE/fribidi-$1-$QV_WIN_ARCH"; }
is_built() { [[ -f "$1/.qv-recipe" && "$(cat "$1/.qv-recipe")" == "$recipe" ]]; }

version=$(qv_win_upstream_version libfribidi0)
if [[ -n "$version" ]] && is_built "$(prefix_for "$version")"; then
  prefix_for "$version"
  exit 0
fi
mkdir -p "$QV_WIN_CACHE"
exec 9>"$QV_WIN_CACHE/fribidi.lock"
flock 9
if [[ -n "$version" ]] && is_built "$(prefix_for "$version")"; then
  prefix_for "$version"
  exit 0
fi

work=$(mktemp -d "$QV_WIN_CACHE/fribidi-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Fetching the FriBidi sources" >&2
qv_win_fetch_sources "$work/src" fribidi >&2
tarball=$(ls "$work"/src/fribidi_*.orig.tar.*)
version=$(basename "$tarball" | sed 's/^fribidi_\([0-9.]*[0-9]\).*/\1/')
prefix=$(prefix_for "$version")
if is_built "$prefix"; then echo "$prefix"; exit 0; fi

tar -xf "$tarball" -C "$work"
rm -rf "$prefix"
echo "Building FriBidi $version for Windows" >&2
mkdir -p "$work/build"
# Only the library and its pkg-config file: the generated tables ship in
# the tarball, and the tools and tests are not needed.
(cd "$work/build" &&
  "$work/fribidi-$version/configure" --host="$QV_WIN_TRIPLE" \
    --prefix="$prefix" --enable-static --disable-shared --disable-docs \
    CC="$QV_WIN_TRIPLE-gcc-posix" &&
  make -C lib -j"$(nproc)" && make -C lib install &&
  make install-pkgconfigDATA) >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; exit 1; }
for f in lib/libfribidi.a include/fribidi/fribidi.h lib/pkgconfig/fribidi.pc; do
  [[ -f "$prefix/$f" ]] || { echo "FriBidi build lacks $f" >&2; exit 1; }
done
echo "$recipe" >"$prefix/.qv-recipe"
echo "$prefix"
