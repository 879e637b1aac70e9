#!/usr/bin/env bash
# Builds an optimised tree and runs the benchmarks (under Xvfb when there
# is no display: the keystroke and the start are measured through real
# Tk, the start beside plain wish). Extra arguments go to the benchmark
# binary, e.g. --benchmark_filter=Keystroke. Figures go to
# docs/PERFORMANCE.md with the machine and its load (uptime) at the time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target qv_bench
source scripts/xvfb.sh
qv_start_xvfb
uptime
build-bench/bin/qv_bench "$@"
