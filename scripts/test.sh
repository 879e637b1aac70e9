#!/usr/bin/env bash
# Installs what is missing, checks that the paths comments name exist and
# that every include keeps to the layers (scripts/layers.txt), builds, and runs the whole test suite (under Xvfb when there is no
# display): each test case in a process of its own
# (ctest), then each test program whole with its tests in random order,
# so that a test leaning on another's leftovers fails.
#   bash scripts/test.sh              # normal build in build/
#   bash scripts/test.sh --sanitize   # AddressSanitizer + UBSan in build-asan/
#   bash scripts/test.sh --tsan       # ThreadSanitizer in build-tsan/
# The ThreadSanitizer run takes only the tests marked THREADS (those whose
# code shares data between threads, see tests/CMakeLists.txt) and stops at
# the first race; scripts/tsan.supp lists what it ignores of Tcl's own.
# Extra arguments after the mode go to the whole-program runs, such as
# --gtest_repeat=3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test
# Every repository path a comment or the README names exists.
bash scripts/check_paths.sh
# Every #include goes down the layers, as scripts/layers.txt allows.
python3 scripts/check_layers.py

build=build
sanitize=0
tsan=0
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  shift
  sanitize=1
  build=build-asan
  cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DQV_BUILD_TESTS=ON -DQV_SANITIZE=ON)
  # Leak detection is switched on below for the toolkit's own tests only:
  # the others run whole programs whose libraries we do not check.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [[ "${1:-}" == "--tsan" ]]; then
  shift
  tsan=1
  build=build-tsan
  # Optimised: ThreadSanitizer slows every memory access down many times.
  cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=ON -DQV_TSAN=ON)
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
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

# The ThreadSanitizer build holds only the programs whose code shares data
# between threads (tsan_programs.txt): each whole and shuffled too, since
# some races need two tests in one process.
if [[ $tsan == 1 ]]; then
  mapfile -t programs <"$build/tsan_programs.txt"
  for bin in "${programs[@]}"; do
    "$bin" --gtest_shuffle --gtest_brief=1 "$@"
  done
  exit 0
fi

# ctest runs each case alone, which hides order dependence: run each test
# program whole, shuffled (the seed is printed for a rerun).
leak_checked=qv_toolkit_test
for bin in "$build"/bin/*_test; do
  [[ -x "$bin" ]] || continue
  name=$(basename "$bin")
  if [[ $sanitize == 1 && $name == "$leak_checked" ]]; then
    # Tk's caches live as long as the process: listed in lsan.supp.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
      LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
      "$bin" --gtest_shuffle --gtest_brief=1 "$@"
  else
    "$bin" --gtest_shuffle --gtest_brief=1 "$@"
  fi
done
