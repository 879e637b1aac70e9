#!/usr/bin/env bash
# Fails when a comment or the README names a file or folder of the
# repository that does not exist, so that a move or a rename leaves no
# stale pointer behind. Words are taken from the text after "//" in C++
# sources, after "#" in CMake files and scripts, and from the whole
# README. A path is a word with a "/" that starts with one of our folders
# and ends in a file name with an extension (or in "/"); it is looked up
# from the repository's root, from src/ (as #include lines name headers)
# and from tests/. A word that starts with "/", "~", "%" or "$", or holds
# "*", "<", "{", "=", "\\" or "://", is a place on the user's system or a
# pattern, not ours. A bare source or script name (opener_posix.cpp,
# test.sh) must exist somewhere in the tree.
#   bash scripts/check_paths.sh
set -euo pipefail
cd "$(dirname "$0")/.."

comments() {
  local file=$1
  case "$file" in
    *.cpp | *.h | *.cc) grep -o '//.*' "$file" || true ;;
    *CMakeLists.txt | *.cmake | *.sh | *.py | .ci/*) grep -o '#.*' "$file" || true ;;
    README.md) cat "$file" ;;
  esac
}

# Top folders of the repository: a word naming something else (a Debian
# folder, a URL's path) does not start with one of them, unless it is a
# header path read from src/ or tests/.
tops=$(git ls-files | cut -d/ -f1 | sort -u | tr '\n' '|')
subs=$(git ls-files src tests | cut -d/ -f2 | sort -u | tr '\n' '|')

# Bare header names are left alone: most of those are the system's.
names=$(git ls-files | sed 's|.*/||' | sort -u | tr '\n' '|')

missing=0
while IFS= read -r file; do
  [[ -f "$file" ]] || continue
  while IFS= read -r word; do
    word=${word%%[.,:;)\`\'\"]}
    word=${word%%[.,:;)\`\'\"]}
    if [[ "$word" =~ ^[A-Za-z0-9_][A-Za-z0-9_+-]*\.(cpp|sh|py|nsi|supp)$ ]]; then
      [[ "|$names|" == *"|$word|"* ]] && continue
      echo "$file: no such file: $word"
      missing=1
      continue
    fi
    case "$word" in
      /* | ~* | %* | \$* | *\** | *\<* | *\{* | *://* | *\\* | *=*) continue ;;
    esac
    # A file with an extension, or a folder written with its final "/".
    [[ "$word" =~ ^[A-Za-z0-9_.+-]+(/[A-Za-z0-9_.+-]+)*/([A-Za-z0-9_+-]+\.[A-Za-z0-9]+)?$ ]] ||
      continue
    first=${word%%/*}
    [[ "|$tops|$subs|" == *"|$first|"* ]] || continue
    if [[ -e "$word" || -e "src/$word" || -e "tests/$word" ]]; then
      continue
    fi
    echo "$file: no such path: $word"
    missing=1
  done < <(comments "$file" | tr -s ' \t()`"'"'"'[]' '\n' || true)
done < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*CMakeLists.txt' '*.cmake' '*.sh' '*.py' '.ci/*' README.md)
exit $missing
