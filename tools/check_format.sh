#!/usr/bin/env bash
# Checks that every C++ source is laid out as .clang-format says; names each file that is not, with the first
# lines clang-format would change. `tools/check_format.sh --fix` lays them out instead.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (make deps installs it)"; exit 1; }
mapfile -t sources < <(find . -path ./build -prune -o -path ./.git -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
bad=0
for f in "${sources[@]}"; do
  if ! clang-format --dry-run -Werror "$f" 2>/dev/null; then
    echo "$f is not laid out as .clang-format says (tools/check_format.sh --fix):"
    clang-format "$f" | diff "$f" - | head -6 | sed 's/^/  /'
    bad=1
  fi
done
exit $bad
