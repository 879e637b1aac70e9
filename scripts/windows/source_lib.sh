# Sourced by the scripts that build a library for Windows once per machine
# (tcltk.sh, openssl.sh, fribidi.sh, freetype.sh): the cache, its
# recipe marks and its lock, in one place.
#
# A build lives in ~/.cache/qorvane-win/<folder>-x86_64, where <folder> is
# the caller's FOLDER pattern with the version in place of its "%s"
# ("fribidi-%s" gives fribidi-<version>-x86_64). A finished build holds
# .qv-recipe with the RECIPE number it was made by; the caller raises that
# number whenever its build changes, so older builds are made again.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# qv_win_prefix FOLDER VERSION: the cache folder of that build.
qv_win_prefix() {
  # shellcheck disable=SC2059
  echo "$QV_WIN_CACHE/$(printf "$1" "$2")-$QV_WIN_ARCH"
}

# qv_win_built DIR RECIPE: true when DIR holds a build finished by RECIPE.
qv_win_built() {
  [[ -f "$1/.qv-recipe" && "$(cat "$1/.qv-recipe")" == "$2" ]]
}

# qv_win_cached_version FOLDER RECIPE VERSION: prints the build of VERSION
# when it is finished; fails when VERSION is empty or the build is not.
qv_win_cached_version() {
  local prefix
  [[ -n "$3" ]] || return 1
  prefix=$(qv_win_prefix "$1" "$3")
  qv_win_built "$prefix" "$2" || return 1
  echo "$prefix"
}

# qv_win_cached_build FOLDER RECIPE LOCK CACHED_FN FETCH_FN BUILD_FN [--force]
#
# The cache's round for one build, printing the folder it ends in.
# CACHED_FN prints a finished build that serves, found without asking the
# network, or fails; it is asked again once the lock file LOCK (in the
# cache folder) is held, as another caller may have built it meanwhile:
# one build per machine at a time. Otherwise `FETCH_FN WORK` fetches the
# sources into the fresh folder WORK (removed at exit) and prints their
# version; a finished build of that version serves. Else `BUILD_FN WORK
# PREFIX VERSION` builds and installs into PREFIX, telling its progress
# on stderr; the steps run with -e, so a failing command ends the script.
# Then PREFIX is marked with RECIPE. --force skips every finished build.
qv_win_cached_build() {
  local folder=$1 recipe=$2 lock=$3 cached_fn=$4 fetch_fn=$5 build_fn=$6
  local force=0
  [[ "${7:-}" == "--force" ]] && force=1
  mkdir -p "$QV_WIN_CACHE"

  # The fast path asks nothing of the network.
  if [[ $force -eq 0 ]] && "$cached_fn"; then return 0; fi
  exec 9>"$QV_WIN_CACHE/$lock"
  flock 9
  if [[ $force -eq 0 ]] && "$cached_fn"; then return 0; fi

  local work version prefix
  work=$(mktemp -d "$QV_WIN_CACHE/${folder%%-*}-build.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  # -e holds in both steps, as in the calling script; a command
  # substitution would drop it.
  version=$(set -e; "$fetch_fn" "$work")
  prefix=$(qv_win_prefix "$folder" "$version")
  if [[ $force -eq 0 ]] && qv_win_built "$prefix" "$recipe"; then
    echo "$prefix"
    return 0
  fi
  rm -rf "$prefix"
  "$build_fn" "$work" "$prefix" "$version"
  echo "$recipe" >"$prefix/.qv-recipe"
  echo "$prefix"
}

# qv_win_source_lib NAME SOURCE_PACKAGE BINARY_PACKAGE RECIPE BUILD_FN [--force]
#
# A C library built from its Debian source package into NAME-<version>,
# keyed by the upstream version of BINARY_PACKAGE as apt offers it.
# BUILD_FN is called as `BUILD_FN SRC_DIR PREFIX WORK` with the source
# unpacked by dpkg-source (Debian's patches applied) and must install a
# static library there; its output goes to a log shown when it fails.
qv_win_source_lib() {
  local name=$1 src_pkg=$2 bin_pkg=$3 recipe=$4 lib_build_fn=$5
  qv_win_cached_build "$name-%s" "$recipe" "$name.lock" \
    _qv_win_source_lib_cached _qv_win_source_lib_fetch \
    _qv_win_source_lib_build "${6:-}"
}

# The steps of qv_win_source_lib; they read its variables.
_qv_win_source_lib_cached() {
  qv_win_cached_version "$name-%s" "$recipe" "$(qv_win_upstream_version "$bin_pkg")"
}

_qv_win_source_lib_fetch() {
  local work=$1 dsc
  echo "Fetching the $src_pkg sources" >&2
  qv_win_fetch_sources "$work/src" "$src_pkg" >&2
  dsc=$(ls "$work"/src/"${src_pkg}"_*.dsc | head -n 1)
  # Unpacked as Debian builds it: with Debian's patches (security fixes
  # among them) applied. The checksums in the .dsc are checked; apt has
  # checked the .dsc itself against the signed archive.
  dpkg-source -x "$dsc" "$work/source" >"$work/unpack.log" 2>&1 ||
    { cat "$work/unpack.log" >&2; return 1; }
  basename "$dsc" | sed "s/^${src_pkg}_\([0-9]*:\)\{0,1\}\([0-9][0-9.]*[0-9]\).*/\2/"
}

_qv_win_source_lib_build() {
  local work=$1 prefix=$2 version=$3
  echo "Building $name $version for Windows" >&2
  # A subshell of its own, so that -e holds inside the build function.
  local status=0
  set +e
  (set -e; "$lib_build_fn" "$work/source" "$prefix" "$work") >"$work/build.log" 2>&1
  status=$?
  set -e
  if [[ $status -ne 0 ]]; then
    tail -n 60 "$work/build.log" >&2
    return 1
  fi
}
