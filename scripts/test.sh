#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (under
# Xvfb when there is no display).
#   bash scripts/test.sh              # normal build in build/
#   bash scripts/test.sh --sanitize   # AddressSanitizer + UBSan in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test

build=build
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-asan
  cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DQV_BUILD_TESTS=ON -DQV_SANITIZE=ON)
  # Tk keeps caches for the life of the process; they are not our leaks.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

# A compiler cache keyed by paths relative to the clone, so a fresh clone
# reuses what an earlier build of the same sources compiled.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  cmake_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
               -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
cmake --build "$build"

source scripts/xvfb.sh
qv_start_xvfb
ctest --test-dir "$build" --output-on-failure -j2
