#!/usr/bin/env bash
# The window's X class names the desktop entry: Tornavel runs on a real X server (Xvfb) and xprop reads its main
# window's WM_CLASS, whose class and instance must both be the desktop entry's name without ".desktop", which its
# StartupWMClass repeats. A panel then groups the running window with its launcher and shows the entry's icon.
#
# usage: window_class_test.sh TORNAVEL X_SCREEN DESKTOP_ENTRY
set -u
tornavel=$1
xscreen=$2
desktop_entry=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

# The class a user may set for SDL programs would win over the program's own.
unset SDL_VIDEO_X11_WMCLASS
command -v xprop >/dev/null || fail "xprop is not installed (x11-utils)"
[ -f "$desktop_entry" ] || fail "no desktop entry at $desktop_entry"
app_id=$(basename "$desktop_entry" .desktop)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ "$startup_class" = "$app_id" ] || fail "the desktop entry's StartupWMClass is '$startup_class', not '$app_id'"

start_tornavel 341 390

# WM_CLASS(STRING) = "instance", "class"
read -r instance class < <(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\1 \2/p')
[ "${class:-}" = "$app_id" ] || fail "the window's class is '${class:-}', not the desktop entry's '$app_id'"
[ "${instance:-}" = "$app_id" ] || fail "the window's instance name is '${instance:-}', not '$app_id'"
echo "ok: the main window's WM_CLASS is \"$instance\", \"$class\", the desktop entry's name"

close_with_alt_f4
echo "ok: Alt+F4 ends the program"
