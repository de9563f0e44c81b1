#!/usr/bin/env bash
# The skinned frame of the real program under a real window manager (openbox, started by the test) on Xvfb: the
# caption dragged with the mouse moves the main window by the mouse's way, through the window manager's move, and
# the skin's close button still ends the program with status 0.
#
# usage: app_caption_drag_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

start_x 491 540
start_window_manager
start_program

window_position() {
  xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p'
}
read -r x0 y0 < <(window_position)
[ -n "${x0:-}" ] || fail "no window position"

# The caption, left of the title buttons: press there, move in steps, let go.
xdotool mousemove --window "$wid" 60 10
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove_relative -- 10 6
  sleep 0.05
done
xdotool mouseup 1
moved_by_drag() {
  read -r x1 y1 < <(window_position)
  [ "$((x1 - x0))" -eq 80 ] && [ "$((y1 - y0))" -eq 48 ]
}
poll 3 moved_by_drag || fail "dragging the caption by 80,48 moved the window from $x0,$y0 to ${x1:-?},${y1:-?}"
"$xscreen" shot "$PWD/e2e-caption-drag.png"
echo "ok: dragging the caption moves the window by the mouse's way ($x0,$y0 to $x1,$y1)"

# A drag that starts on the client area moves nothing.
xdotool mousemove --window "$wid" 200 200 mousedown 1 mousemove_relative -- 40 40 mouseup 1
sleep 0.3
read -r x2 y2 < <(window_position)
[ "$x2 $y2" = "$x1 $y1" ] || fail "a drag in the client area moved the window to $x2,$y2"
echo "ok: a drag in the client area leaves the window where it is"

width=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
xdotool mousemove --window "$wid" $((width - 16)) 10 click 1
ends_within 2 "the skin's close button"
echo "ok: the skin's close button ends the program with status 0"
