#!/usr/bin/env bash
# Installs what is missing, builds, and starts StickyNotes (or the
# program named as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build build
exec build/bin/"${1:-StickyNotes}"
