#!/usr/bin/env bash
# The notice of the real program's explanation window on a real X server (Xvfb): its skinned thumb dragged with
# xdotool scrolls the memo, and the window then shows exactly what the headless desktop shows after the same drag
# (the notice scrolled to where the thumb was let go, the thumb lit under the pointer). Each step waits a few
# seconds at most.
#
# usage: app_notice_thumb_drag_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

# Where "?" and the notice's thumb are.
cat >"$work/where.txt" <<STEPS
where Form1.sButton2
click Form1.sButton2
where-part Form2.sMemo1 thumb
STEPS
"$tornavel" --headless --script "$work/where.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ help_x help_y < <(grep '^Form1.sButton2 ' "$work/ref.out")
read -r _ _ thumb_x thumb_y _ < <(grep '^Form2.sMemo1 thumb ' "$work/ref.out")
[ -n "${help_x:-}" ] && [ -n "${thumb_x:-}" ] || fail "the headless run did not say where \"?\" and the thumb are"

# The references: the window as it opens, and after the thumb is dragged down 8 and then 20 pixels and let go.
cat >"$work/ref.txt" <<STEPS
click Form1.sButton2
shot-window Form2 $work/opened.png
press-at Form2 $thumb_x $thumb_y
move-at Form2 $thumb_x $((thumb_y + 8))
move-at Form2 $thumb_x $((thumb_y + 20))
release-at Form2 $thumb_x $((thumb_y + 20))
wait 100
scroll Form2.sMemo1
shot-window Form2 $work/dragged.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless drag failed"
read -r _ scrolled < <(grep '^Form2.sMemo1: ' "$work/ref.out")
[ "${scrolled:-0}" -gt 0 ] || fail "the headless drag did not scroll the notice"
cmp -s "$work/opened.png" "$work/dragged.png" && fail "the headless window looks the same after the drag"

start_tornavel 441 490
xdotool mousemove --window "$wid" "$help_x" "$help_y" click 1
explanation_found() {
  explanation=$(xdotool search --onlyvisible --name '^Calculation used$' 2>/dev/null | head -n1)
  [ -n "$explanation" ]
}
poll 3 explanation_found || fail "the explanation window did not open"
read -r left top < <(xdotool getwindowgeometry "$explanation" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
shows "$work/opened.png" || fail "the explanation window differs from the headless one: $(cat "$work/compare.out")"
echo "ok: the explanation window opens as on the headless desktop, its notice's bar at rest"

xdotool mousemove --window "$explanation" "$thumb_x" "$thumb_y" mousedown 1
xdotool mousemove --window "$explanation" "$thumb_x" $((thumb_y + 8))
xdotool mousemove --window "$explanation" "$thumb_x" $((thumb_y + 20)) mouseup 1
shows "$work/dragged.png" || fail "after the drag the window differs from the headless one: $(cat "$work/compare.out")"
echo "ok: the dragged thumb scrolled the notice by $scrolled lines, as on the headless desktop ($(cat "$work/compare.out"))"

xdotool key alt+F4
poll 3 eval '! explanation_found' || fail "Alt+F4 did not close the explanation window"
close_with_alt_f4
echo "ok: Alt+F4 closes the explanation window and then ends the program"
