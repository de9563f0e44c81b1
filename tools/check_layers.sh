#!/usr/bin/env bash
# Checks every source's includes of the project's own headers against the layer table (tools/layers.txt): a
# source includes from its own folder or from the folders its folder's line names. Prints each include that
# breaks the table as "file:line: includes "header", which <folder> may not include" and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
table=tools/layers.txt

awk -v table="$table" '
  function folderOf(path,    best, f) {
    best = ""
    for (f in allowed) {
      if ((path == f || index(path, f "/") == 1) && length(f) > length(best)) best = f
    }
    return best
  }
  BEGIN {
    while ((getline line < table) > 0) {
      sub(/#.*/, "", line)
      n = split(line, field, /[ \t]+/)
      if (n == 0 || field[1] == "") { if (field[2] == "") continue; shift = 1 } else shift = 0
      folder = field[1 + shift]
      if (folder == "") continue
      allowed[folder] = " "
      for (i = 2 + shift; i <= n; ++i) if (field[i] != "") allowed[folder] = allowed[folder] field[i] " "
    }
    bad = 0
  }
  FNR == 1 {
    here = folderOf(FILENAME)
    if (here == "") { printf "%s: its folder has no line in tools/layers.txt\n", FILENAME; bad = 1 }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
    if (index(header, "/") == 0) next           # a header beside the source
    there = folderOf(header)
    if (there == "" || here == "" || there == here) next  # not one of ours (<SDL.h> is written with <>)
    if (index(allowed[here], " * ") || index(allowed[here], " " there " ")) next
    printf "%s:%d: includes \"%s\", which %s may not include (tools/layers.txt)\n", FILENAME, FNR, header, here
    bad = 1
  }
  END { exit bad }
' $(find . -path ./build -prune -o -path ./.git -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
