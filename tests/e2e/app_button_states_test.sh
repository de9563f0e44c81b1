#!/usr/bin/env bash
# The skinned Calculate button of the real program on a real X server (Xvfb): with the pointer over it the window
# shows exactly what the headless desktop shows with the pointer there (the button's hot face and caption), and
# after a click exactly what the headless desktop shows after the same click (the result, Calculate focused with
# its dots). The focus is first moved to "?" with Shift+Tab, so that Calculate is hot from the pointer alone. Each
# change fades; the pictures are taken once the fades have ended.
#
# usage: app_button_states_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

cat >"$work/ref.txt" <<STEPS
where Form1.sButton1
where Form1.sLabel5
key Shift+Tab
move Form1.sLabel5
shot-window Form1 $work/rest.png
move Form1.sButton1
wait 250
shot-window Form1 $work/hover.png
click Form1.sButton1
wait 250
expect Form1.sLabel1 3.0625 µm
shot-window Form1 $work/clicked.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ button_x button_y < <(grep '^Form1.sButton1 ' "$work/ref.out")
read -r _ away_x away_y < <(grep '^Form1.sLabel5 ' "$work/ref.out")
[ -n "${button_x:-}" ] && [ -n "${away_x:-}" ] || fail "the headless run did not say where Calculate is"
cmp -s "$work/rest.png" "$work/hover.png" && fail "the headless Calculate looks the same under the pointer"
cmp -s "$work/hover.png" "$work/clicked.png" && fail "the headless window looks the same after the click"

start_tornavel 341 390
xdotool key --window "$wid" shift+Tab
xdotool mousemove --window "$wid" "$away_x" "$away_y"
shows "$work/rest.png" || fail "with \"?\" focused the screen differs from the headless picture: $(cat "$work/compare.out")"
echo "ok: \"?\" focused, Calculate at rest as on the headless desktop ($(cat "$work/compare.out"))"

xdotool mousemove --window "$wid" "$button_x" "$button_y"
shows "$work/hover.png" || fail "with the pointer over Calculate the screen differs: $(cat "$work/compare.out")"
echo "ok: under the pointer Calculate shows its hot face and caption ($(cat "$work/compare.out"))"

xdotool click 1
shows "$work/clicked.png" || fail "after the click the screen differs from the headless picture: $(cat "$work/compare.out")"
echo "ok: after the click the result shows and Calculate is focused and hot ($(cat "$work/compare.out"))"

close_with_alt_f4
echo "ok: Alt+F4 ends the program"
