#!/usr/bin/env bash
# The feed field of the real program on a real X server (Xvfb): xdotool clicks into it, selects all and types
# "12ab.5" as a person would. The letters must stay out: the window must show exactly what the headless desktop
# renders after typing "12.5", and after Calculate the field must show 12.500 and the result 97656.25 µm.
#
# usage: float_edit_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

# The reference: the same input on the headless desktop, with the letters left out, and where the field and
# Calculate lie in the window.
cat >"$work/ref.txt" <<STEPS
where Form1.edFeed
where Form1.sButton1
click Form1.edFeed
key Ctrl+A
type 12.5
expect Form1.edFeed 12.5
shot-window Form1 $work/typed.png
click Form1.sButton1
wait 250
expect Form1.edFeed 12.500
expect Form1.sLabel1 97656.25 µm
shot-window Form1 $work/calculated.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ feed_x feed_y < <(grep '^Form1.edFeed ' "$work/ref.out")
read -r _ button_x button_y < <(grep '^Form1.sButton1 ' "$work/ref.out")
[ -n "${feed_x:-}" ] && [ -n "${button_x:-}" ] || fail "the headless run did not say where the feed and Calculate are"

start_tornavel 191 240

xdotool mousemove --window "$wid" "$feed_x" "$feed_y" click 1
xdotool key --window "$wid" ctrl+a
xdotool type --window "$wid" --delay 30 '12ab.5'
shows "$work/typed.png" || fail "after typing 12ab.5 the field does not show 12.5: $(cat "$work/compare.out")"
echo "ok: typed digits and separator show, the letters do not ($(cat "$work/compare.out"))"

xdotool mousemove --window "$wid" "$button_x" "$button_y" click 1
shows "$work/calculated.png" || fail "after Calculate the window differs from 12.500 and 97656.25 µm: $(cat "$work/compare.out")"
echo "ok: leaving the field writes 12.500 and Calculate reads it"

close_with_alt_f4
exit 0
