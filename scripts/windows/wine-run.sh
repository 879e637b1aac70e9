#!/usr/bin/env bash
# ctest's runner for the cross-built Windows executables (the toolchain
# file names it as the emulator): runs one under Wine and keeps its exit
# status.
#
# Output goes through files, not straight to ctest: the Wine helper
# processes that the first program starts (services.exe, explorer.exe)
# live on and would hold ctest's pipe open until its timeout. Wine's
# console ends lines with CR LF; the CRs are dropped so CMake reads the
# GoogleTest list without a CR stuck to every test name.
set -u
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine "$@" </dev/null >"$out" 2>"$err"
status=$?
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit "$status"
