#!/usr/bin/env bash
# ctest's runner for the cross-built Windows executables (the toolchain
# file names it as the emulator): runs one under Wine and keeps its exit
# status. Wine's console ends lines with CR LF; the CRs are dropped so
# CMake reads the GoogleTest list without a CR stuck to every test name.
set -o pipefail
wine "$@" | tr -d '\r'
