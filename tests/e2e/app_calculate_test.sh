#!/usr/bin/env bash
# The real program end to end: Tornavel runs on a real X server (Xvfb); xdotool presses Calculate as a person
# would; the main window on the X screen must then show exactly what the headless desktop renders after the same
# click, "3.0625 µm" in the result line included. Then a new feed is typed into the edit field and Calculate
# pressed again, and the window must again match the headless rendering of the same input.
#
# usage: app_calculate_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

# The reference: the same click on the headless desktop, and where Calculate lies in the window.
cat >"$work/ref.txt" <<STEPS
where Form1.sButton1
where Form1.edFeed
click Form1.sButton1
wait 250
expect Form1.sLabel1 3.0625 µm
shot-window Form1 $work/ref.png
click Form1.edFeed
key Ctrl+A
type 0.1
click Form1.sButton1
wait 250
expect Form1.sLabel1 6.25 µm
shot-window Form1 $work/typed.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ button_x button_y < <(grep '^Form1.sButton1 ' "$work/ref.out")
read -r _ feed_x feed_y < <(grep '^Form1.edFeed ' "$work/ref.out")
[ -n "${button_x:-}" ] && [ -n "${feed_x:-}" ] || fail "the headless run did not say where Calculate and the feed are"

start_tornavel 141 190

icon=$("$xscreen" property "$wid" _NET_WM_ICON | head -c 40) || fail "the window has no icon"
case "$icon" in 48\ 48\ *) echo "ok: the window shows the program's 48-pixel icon" ;; *) fail "the window's icon is '$icon'" ;; esac

xdotool mousemove --window "$wid" "$button_x" "$button_y" click 1
shows "$work/ref.png" || fail "after Calculate the screen differs from the headless picture: $(cat "$work/compare.out")"
echo "ok: after Calculate the real window shows exactly the headless picture ($(cat "$work/compare.out"))"

xdotool mousemove --window "$wid" "$feed_x" "$feed_y" click 1
xdotool key --window "$wid" ctrl+a
xdotool type --window "$wid" --delay 30 '0.1'
xdotool mousemove --window "$wid" "$button_x" "$button_y" click 1
shows "$work/typed.png" || fail "after typing 0.1 the screen differs from the headless picture: $(cat "$work/compare.out")"
echo "ok: typed into the feed field, Calculate shows what the headless desktop shows ($(cat "$work/compare.out"))"

close_with_alt_f4
echo "ok: Alt+F4 ends the program"
