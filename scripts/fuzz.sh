#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/: the bidi core, the paragraph layout, the
# editing model) with clang, libFuzzer, AddressSanitizer and UBSan in
# build-fuzz/, replays every regression input under fuzz/regressions/,
# then fuzzes each target in turn for its share of the time. FriBidi is
# built the same way from Debian's source package (the version the
# programs use, Debian's patches applied), so a fault inside it is
# reported where it happens, not only when it crashes.
#   bash scripts/fuzz.sh                  # about two minutes in all
#   QV_FUZZ_SECONDS=600 bash scripts/fuzz.sh
# A failing input is left in build-fuzz/artifacts/; once fixed, it belongs
# in fuzz/regressions/<target>/ so it is replayed on every run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test

total=${QV_FUZZ_SECONDS:-120}
targets=(bidi layout model)
per_target=$(( total / ${#targets[@]} ))
(( per_target >= 1 )) || per_target=1

build=build-fuzz
mkdir -p "$build"
fribidi=$PWD/$build/fribidi
if [[ ! -f "$fribidi/.qv-built" ]]; then
  source scripts/windows/lib.sh
  work=$(mktemp -d "${TMPDIR:-/tmp}/qv-fribidi.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  echo "Building FriBidi with the sanitizers"
  qv_win_fetch_sources "$work/src" fribidi
  dpkg-source -x "$(ls "$work"/src/fribidi_*.dsc | head -n 1)" \
    "$work/source" >/dev/null
  rm -rf "$fribidi"
  (cd "$work/source" &&
    ./configure --prefix="$fribidi" --enable-static --disable-shared \
      --disable-docs CC=clang \
      CFLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link" &&
    make -C lib -j8 && make -C lib install) >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; exit 1; }
  touch "$fribidi/.qv-built"
fi
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON
            -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ_FRIBIDI="$fribidi")
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  cmake_args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  program=$build/bin/qv_fuzz_$t
  regressions=fuzz/regressions/$t
  corpus=$build/corpus/$t
  mkdir -p "$corpus" "$regressions"
  # Each regression input on its own first: a failure names the file.
  mapfile -t inputs < <(find "$regressions" -type f | sort)
  if (( ${#inputs[@]} > 0 )); then
    echo "== $t: replaying ${#inputs[@]} regression inputs"
    "$program" "${inputs[@]}"
  fi
  echo "== $t: fuzzing for ${per_target}s"
  # The corpus grows in build-fuzz/ from the regression inputs. Inputs of
  # up to 2 KB: a few hundred characters, or tens of thousands where the
  # input asks for long runs.
  "$program" -max_total_time="$per_target" -max_len=2048 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$corpus" "$regressions"
done
echo "fuzz: no failure in ${total}s"
