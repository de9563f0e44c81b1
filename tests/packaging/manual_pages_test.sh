#!/usr/bin/env bash
# The manual pages render without a warning, as man shows them and as groff -ww checks them, and each option the
# programs' help names has an entry of its own in its page (a paragraph that starts with it): tornavel --help and
# tornavel calc --help in tornavel(1), tornavel-skinpack --help in tornavel-skinpack(1). An option added to a help
# and not to the page fails here.
#
# usage: manual_pages_test.sh TORNAVEL TORNAVEL_SKINPACK PAGES_FOLDER
set -u
tornavel=$1
skinpack=$2
pages=$3
source "$(dirname "$0")/common.sh"
needs groff groff-base
needs man man-db

# The options a help text names: long ones, and the skin engine's switch.
options_of() {
  grep -oE -- '(^|[^[:alnum:]-])(--[a-z][a-z0-9-]*|/acver)' | sed -E 's/^[^-/]//' | sort -u
}

check_page() {
  local page=$1 help=$2 count=0 option
  [ -s "$page" ] || fail "no manual page $page"
  LC_ALL=C.UTF-8 groff -ww -man -z "$page" 2>"$work/groff.err"
  [ ! -s "$work/groff.err" ] || fail "groff -ww warns about $(basename "$page"): $(cat "$work/groff.err")"
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/man.err"
  [ ! -s "$work/man.err" ] || fail "man warns about $(basename "$page"): $(cat "$work/man.err")"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null >"$work/page.txt"
  while read -r option; do
    count=$((count + 1))
    # "   --option text", "   --csv, --json", "   --help, -h"
    grep -qE -- "^ +([^ ]+, )*$option( |,|\$)" "$work/page.txt" ||
      fail "$option, which the help names, has no entry in $(basename "$page")"
  done < <(options_of <"$help")
  # A help that named no option would leave nothing to check.
  [ "$count" -ge "$3" ] || fail "only $count options found in the help for $(basename "$page")"
  echo "ok: $(basename "$page") renders without warnings and has the $count options of its help"
}

"$tornavel" --help >"$work/tornavel.help" || fail "tornavel --help failed"
"$tornavel" calc --help >>"$work/tornavel.help" || fail "tornavel calc --help failed"
"$skinpack" --help >"$work/skinpack.help" || fail "tornavel-skinpack --help failed"
check_page "$pages/tornavel.1" "$work/tornavel.help" 15
check_page "$pages/tornavel-skinpack.1" "$work/skinpack.help" 2
