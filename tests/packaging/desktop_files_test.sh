#!/usr/bin/env bash
# The files a desktop reads about Tornavel, checked with the desktops' own validators, and agreeing with each other
# and with the program: the desktop entry is named by the application id, which the metainfo's id and launchable,
# the entry's icon and window class repeat; the metainfo's newest release is the program's version.
#
# usage: desktop_files_test.sh DESKTOP_ENTRY METAINFO TORNAVEL
set -u
desktop_entry=$1
metainfo=$2
tornavel=$3
source "$(dirname "$0")/common.sh"
needs desktop-file-validate desktop-file-utils
needs appstreamcli appstream

# Hints are advice about menus; errors and warnings are faults.
desktop-file-validate "$desktop_entry" >"$work/desktop.out" 2>&1
cat "$work/desktop.out"
if grep -qE 'error|warning' "$work/desktop.out"; then fail "desktop-file-validate finds fault with the desktop entry"; fi
echo "ok: desktop-file-validate accepts the desktop entry"

# Offline: the screenshot's address is on the project's site, which the tests do not reach.
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli finds fault with the metainfo"
echo "ok: appstreamcli accepts the metainfo"

app_id=$(basename "$desktop_entry" .desktop)
field() { sed -n "s/^$1=//p" "$desktop_entry"; }
[ "$(field Icon)" = "$app_id" ] || fail "the entry's icon is '$(field Icon)', not '$app_id'"
[ "$(field StartupWMClass)" = "$app_id" ] || fail "the entry's window class is '$(field StartupWMClass)', not '$app_id'"
[ "$(field Exec)" = tornavel ] || fail "the entry starts '$(field Exec)', not tornavel"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
version=$("$tornavel" --version) || fail "tornavel --version failed"
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n1)
[ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the program's version '$version'"
grep -q "<image type=\"source\">https://.*/$version/main-window.png</image>" "$metainfo" ||
  fail "the metainfo's screenshot is not this version's"
echo "ok: the entry, the metainfo and the program agree on the id $app_id and the version $version"
