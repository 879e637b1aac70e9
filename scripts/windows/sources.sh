# Sourced after lib.sh by the scripts that build a library from Debian's
# sources.

# qv_win_fetch_newest DEST SOURCE BINARY: downloads the newest version of
# the source package SOURCE that the mirror really holds, trying each
# version that apt knows of its binary package BINARY, newest first. A
# mirror can list a fresh security release before it holds all of its
# files.
qv_win_fetch_newest() {
  local dest=$1 source=$2 binary=$3 v
  for v in $(apt-cache madison "$binary" |
             awk -F'|' '{ gsub(/ /, "", $2); sub(/\+b[0-9]+$/, "", $2); print $2 }' |
             sort -Vru); do
    if qv_win_fetch_sources "$dest" "$source=$v"; then return 0; fi
    rm -f "$dest/${source}_"*
  done
  echo "No version of the $source sources could be fetched" >&2
  return 1
}
