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
# Now and then a program ends at once under Wine without a word: say so,
# with its status, so the log shows it never ran.
if [[ $status -ne 0 && ! -s "$out" && ! -s "$err" ]]; then
  echo "wine-run: $1 ended with status $status and printed nothing" >&2
fi
exit "$status"
