#!/usr/bin/env bash
# Builds GoogleTest for 64-bit Windows from Debian's sources in
# /usr/src/googletest into
#   ~/.cache/qorvane-win/googletest-<version>-x86_64
# and prints that folder; find_package(GTest) takes its GTestConfig.cmake.
# Reused while the version and the recipe number stay.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

toolchain=$QV_WIN_REPO/cmake/mingw-w64.cmake
version=$(dpkg-query -W -f='${Version}' googletest | sed 's/-[^-]*$//')
# Bump when the build below changes, so caches everywhere are rebuilt.
recipe=1
prefix=$QV_WIN_CACHE/googletest-$version-$QV_WIN_ARCH
is_built() { [[ -f "$prefix/.qv-recipe" && "$(cat "$prefix/.qv-recipe")" == "$recipe" ]]; }

if is_built; then echo "$prefix"; exit 0; fi
mkdir -p "$QV_WIN_CACHE"
exec 9>"$QV_WIN_CACHE/googletest.lock"
flock 9
if is_built; then echo "$prefix"; exit 0; fi

work=$(mktemp -d "$QV_WIN_CACHE/googletest-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
echo "Building GoogleTest $version for Windows" >&2
{
  cmake -S /usr/src/googletest -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF &&
  cmake --build "$work" && cmake --install "$work"
} >"$work.log" 2>&1 || { tail -n 60 "$work.log" >&2; rm -f "$work.log"; exit 1; }
rm -f "$work.log"
echo "$recipe" >"$prefix/.qv-recipe"
echo "$prefix"
