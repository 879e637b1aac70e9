#!/usr/bin/env bash
# Builds what the Windows tests' local HTTPS servers need, from the
# sources Debian ships in its openssl and cpp-httplib source packages:
# static OpenSSL libraries for 64-bit Windows and cpp-httplib's
# single-header form (Debian's own header is split from a compiled
# library), into
#   ~/.cache/qorvane-win/openssl-<version>-x86_64/{lib,include}
# and prints that folder. Only tests link it; nothing of it is shipped.
# Reused while the recipe number stays (see source_lib.sh for the cache).
#   bash scripts/windows/openssl.sh [--force]
set -euo pipefail
source "$(dirname "$0")/source_lib.sh"
source "$(dirname "$0")/sources.sh"

# Bump when the build below changes, so caches everywhere are rebuilt.
recipe=1

# Any finished build serves: it only talks to the tests' own client, so
# it need not follow each security release, and the fast path asks
# nothing of the network.
cached() {
  local dir
  for dir in $(ls -d "$QV_WIN_CACHE"/openssl-*-"$QV_WIN_ARCH" 2>/dev/null | sort -Vr); do
    if qv_win_built "$dir" "$recipe"; then echo "$dir"; return 0; fi
  done
  return 1
}

fetch() {
  local work=$1
  echo "Fetching the OpenSSL and cpp-httplib sources" >&2
  qv_win_fetch_sources "$work/src" cpp-httplib >&2
  qv_win_fetch_newest "$work/src" openssl openssl >&2
  basename "$(ls "$work"/src/openssl_*.orig.tar.* | grep -v '\.asc$')" |
    sed 's/^openssl_\([0-9.]*[0-9]\).*/\1/'
}

build() {
  local work=$1 prefix=$2 version=$3 ssl_tar httplib_tar f
  ssl_tar=$(ls "$work"/src/openssl_*.orig.tar.* | grep -v '\.asc$')
  httplib_tar=$(ls "$work"/src/cpp-httplib_*.orig.tar.* | grep -v '\.asc$')
  mkdir -p "$work/ssl" "$work/httplib"
  tar -xf "$ssl_tar" -C "$work/ssl" --strip-components=1
  tar -xf "$httplib_tar" -C "$work/httplib" --strip-components=1

  # Static libraries with what a TLS 1.2/1.3 server with an EC certificate
  # and the certificate maker in the tests use; the rest is left out to keep
  # the one-time build short.
  echo "Building OpenSSL $version for Windows" >&2
  (cd "$work/ssl" &&
    ./Configure mingw64 --cross-compile-prefix="$QV_WIN_TRIPLE-" \
      --prefix="$prefix" --libdir=lib no-shared no-tests \
      no-module no-legacy no-engine no-dso no-asm no-comp no-ct no-ocsp \
      no-cms no-ts no-srp no-cmp no-idea no-camellia no-seed no-bf no-cast \
      no-rc2 no-rc4 no-md4 no-mdc2 no-whirlpool no-sm2 no-sm3 no-sm4 \
      no-aria no-siphash no-psk no-srtp no-dtls no-ssl3 no-gost &&
    make -j"$(nproc)" build_libs && make install_dev) >"$work/ssl.log" 2>&1 ||
    { tail -n 60 "$work/ssl.log" >&2; exit 1; }

  install -m 644 "$work/httplib/httplib.h" "$prefix/include/httplib.h"
  for f in lib/libssl.a lib/libcrypto.a include/openssl/ssl.h include/httplib.h; do
    [[ -f "$prefix/$f" ]] || { echo "OpenSSL build lacks $f" >&2; exit 1; }
  done
}

qv_win_cached_build openssl-%s "$recipe" openssl.lock cached fetch build "$@"
