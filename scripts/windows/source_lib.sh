# Sourced by the scripts that build a C library for Windows from its Debian
# source package (fribidi.sh, freetype.sh): fetching, caching, locking.
#
#   qv_win_source_lib NAME SOURCE_PACKAGE BINARY_PACKAGE RECIPE BUILD_FN [--force]
#
# builds into ~/.cache/qorvane-win/NAME-<version>-x86_64 and prints that
# folder. BUILD_FN is called as `BUILD_FN SRC_DIR PREFIX WORK` with the
# source unpacked by dpkg-source (Debian's patches applied) and must
# install a static library there. A
# finished build is reused: it is keyed by the upstream version and by
# RECIPE, which the caller raises whenever its build changes; --force
# rebuilds.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

qv_win_source_lib() {
  local name=$1 src_pkg=$2 bin_pkg=$3 recipe=$4 build_fn=$5
  mkdir -p "$QV_WIN_CACHE"
  local force=0
  [[ "${6:-}" == "--force" ]] && force=1
  local version prefix
  prefix_of() { echo "$QV_WIN_CACHE/$name-$1-$QV_WIN_ARCH"; }
  built() { [[ -f "$1/.qv-recipe" && "$(cat "$1/.qv-recipe")" == "$recipe" ]]; }

  # The fast path asks nothing of the network.
  version=$(qv_win_upstream_version "$bin_pkg")
  if [[ $force -eq 0 && -n "$version" ]] && built "$(prefix_of "$version")"; then
    prefix_of "$version"
    return 0
  fi

  # One build per machine at a time; a second caller waits and reuses it.
  exec 8>"$QV_WIN_CACHE/$name.lock"
  flock 8
  if [[ $force -eq 0 && -n "$version" ]] && built "$(prefix_of "$version")"; then
    prefix_of "$version"
    return 0
  fi

  local work
  work=$(mktemp -d "$QV_WIN_CACHE/$name-build.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  echo "Fetching the $src_pkg sources" >&2
  qv_win_fetch_sources "$work/src" "$src_pkg" >&2
  local dsc
  dsc=$(ls "$work"/src/"${src_pkg}"_*.dsc | head -n 1)
  version=$(basename "$dsc" | sed "s/^${src_pkg}_\([0-9]*:\)\{0,1\}\([0-9][0-9.]*[0-9]\).*/\2/")
  prefix=$(prefix_of "$version")
  if [[ $force -eq 0 ]] && built "$prefix"; then
    echo "$prefix"
    return 0
  fi
  # Unpacked as Debian builds it: with Debian's patches (security fixes
  # among them) applied. The checksums in the .dsc are checked; apt has
  # checked the .dsc itself against the signed archive.
  local src=$work/source
  dpkg-source -x "$dsc" "$src" >"$work/unpack.log" 2>&1 ||
    { cat "$work/unpack.log" >&2; return 1; }
  rm -rf "$prefix"
  echo "Building $name $version for Windows" >&2
  # A subshell of its own, so that -e holds inside the build function.
  local status=0
  set +e
  (set -e; "$build_fn" "$src" "$prefix" "$work") >"$work/build.log" 2>&1
  status=$?
  set -e
  if [[ $status -ne 0 ]]; then
    tail -n 60 "$work/build.log" >&2
    return 1
  fi
  echo "$recipe" >"$prefix/.qv-recipe"
  echo "$prefix"
}
