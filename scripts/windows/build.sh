#!/usr/bin/env bash
# The whole Windows part: installs what is missing, builds Tcl/Tk and
# GoogleTest for Windows (once per machine, cached under
# ~/.cache/qorvane-win), cross-builds every program and test with
# MinGW-w64, runs the tests under Wine on a virtual display, lays out the
# program folder, zips it, makes the installer from it and runs the smoke
# test on the zip and the installer's round trip under Wine.
#   bash scripts/windows/build.sh [BUILD_DIR] [--no-tests] [--no-smoke]
# BUILD_DIR defaults to /work/build-win. Results in BUILD_DIR/artifacts/:
# Qorvane-Windows.zip (the portable form), Qorvane-Setup-<version>.exe and
# the screenshots of the smoke and installer tests.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=/work/build-win
run_tests=1
run_smoke=1
for arg in "$@"; do
  case "$arg" in
    --no-tests) run_tests=0 ;;
    --no-smoke) run_smoke=0 ;;
    -*) echo "unknown option $arg" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done
mkdir -p "$build"
build=$(cd "$build" && pwd)
artifacts=$build/artifacts

step() { printf '\n== %s (%ss)\n' "$1" "$SECONDS"; }

step "Packages"
bash "$QV_WIN_REPO/scripts/windows/deps.sh"

step "Tcl/Tk for Windows"
tcltk=$(bash "$QV_WIN_REPO/scripts/windows/tcltk.sh")
echo "$tcltk"
cmake_args=(-DQV_WIN_TCLTK_DIR="$tcltk" -DQV_BUILD_BENCH=OFF)
step "FriBidi and FreeType for Windows"
fribidi=$(bash "$QV_WIN_REPO/scripts/windows/fribidi.sh")
freetype=$(bash "$QV_WIN_REPO/scripts/windows/freetype.sh")
echo "$fribidi"; echo "$freetype"
cmake_args+=(-DQV_WIN_FRIBIDI_DIR="$fribidi" -DQV_WIN_FREETYPE_DIR="$freetype")
if [[ $run_tests -eq 1 ]]; then
  step "GoogleTest for Windows"
  gtest=$(bash "$QV_WIN_REPO/scripts/windows/googletest.sh")
  echo "$gtest"
  step "OpenSSL for the tests' HTTPS servers"
  openssl=$(bash "$QV_WIN_REPO/scripts/windows/openssl.sh")
  echo "$openssl"
  cmake_args+=(-DQV_BUILD_TESTS=ON -DGTest_DIR="$gtest/lib/cmake/GTest"
               -DQV_WIN_OPENSSL_DIR="$openssl")
else
  cmake_args+=(-DQV_BUILD_TESTS=OFF)
fi

# A build folder made from another clone cannot be configured from this
# one; it only holds what this script made, so it starts again.
cache=$build/CMakeCache.txt
if [[ -f "$cache" ]] &&
   ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$QV_WIN_REPO" "$cache"; then
  echo "$build was made from another source folder: starting it afresh"
  rm -rf "${build:?}"/* "$build"/.ninja_*
fi

# A compiler cache beside the other caches: a fresh clone (CI) compiles
# only what differs from the last build on this machine. Paths under the
# clone are hashed relative to it, so clones in other folders hit too.
export CCACHE_DIR=$QV_WIN_CACHE/ccache
export CCACHE_BASEDIR=$QV_WIN_REPO
export CCACHE_NOHASHDIR=1
ccache --max-size=2G >/dev/null

step "Configure"
cmake -S "$QV_WIN_REPO" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$QV_WIN_REPO/cmake/mingw-w64.cmake" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
  -DCMAKE_BUILD_TYPE="${QV_WIN_BUILD_TYPE:-Release}" \
  "${cmake_args[@]}" >/dev/null

step "Build"
cmake --build "$build"

if [[ $run_tests -eq 1 ]]; then
  step "Tests under Wine"
  qv_win_start_session
  # Unicode's bidi conformance cases, from Debian's unicode-data, as the
  # Windows test program reaches the host's files.
  if [[ -f /usr/share/unicode/BidiCharacterTest.txt ]]; then
    export QV_BIDI_CHARACTER_TEST='Z:\usr\share\unicode\BidiCharacterTest.txt'
  fi
  # One at a time: all Windows programs share one desktop, with one
  # clipboard and one foreground window, where on Linux a test can take an
  # X server of its own. Running two at once gains little under Wine.
  # Wine now and then fails a call that Windows would not (a certificate
  # chain check, a file open), so a failed test gets one more run on its
  # own; a test that fails twice fails the build, and one that passed only
  # the second time is named at the end.
  flaky=""
  if ! ctest --test-dir "$build" --output-on-failure; then
    flaky=$(sed -n 's/^[0-9]*:\(.*\)$/\1/p' \
               "$build/Testing/Temporary/LastTestsFailed.log")
    ctest --test-dir "$build" --output-on-failure --rerun-failed
  fi
  # ctest runs each case alone, which hides order dependence: each test
  # program also runs whole, shuffled (the seed is printed for a rerun),
  # with the same one more run.
  for exe in "$build"/bin/*_test.exe; do
    # The bound only keeps a hung program from holding the build.
    run=(timeout --kill-after=10 600
         bash "$QV_WIN_REPO/scripts/windows/wine-run.sh" "$exe"
         --gtest_shuffle --gtest_brief=1)
    if ! "${run[@]}"; then
      "${run[@]}"
      flaky="$flaky $(basename "$exe") (whole, shuffled)"
    fi
  done
  [[ -z "$flaky" ]] || echo "PASSED ONLY ON A SECOND RUN UNDER WINE:" $flaky
  # The smoke test starts from a fresh prefix, as on a new machine; the
  # display stays for it.
  qv_win_stop_wine
fi

step "Program folder"
package=$build/package
rm -rf "$package"
cmake --install "$build" --prefix "$package/Qorvane" --strip >/dev/null
mkdir -p "$artifacts"
rm -f "$artifacts/Qorvane-Windows.zip"
(cd "$package" &&
  cmake -E tar cf "$artifacts/Qorvane-Windows.zip" --format=zip Qorvane)
echo "$artifacts/Qorvane-Windows.zip ($(du -h "$artifacts/Qorvane-Windows.zip" | cut -f1))"

step "Installer"
setup_test=()
[[ $run_smoke -eq 1 ]] && setup_test=(--test)
bash "$QV_WIN_REPO/scripts/windows/installer.sh" "$package/Qorvane" "$artifacts" \
  "${setup_test[@]}"

if [[ $run_smoke -eq 1 ]]; then
  step "Smoke test"
  bash "$QV_WIN_REPO/scripts/windows/smoke.sh" "$artifacts/Qorvane-Windows.zip"
fi
step "Done"
