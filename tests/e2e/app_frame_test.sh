#!/usr/bin/env bash
# The skinned window frame of the real program on a real X server (Xvfb): the main window, and the explanation window
# once "?" is clicked, each equal to the headless desktop's picture pixel for pixel, the skin's title bar and close
# button included; where the skin's border cuts the window's corners, the window's X shape cuts them too and the
# white root window shows there.
#
# usage: app_frame_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

# The reference: both windows on the headless desktop; their cut corners are transparent in the pictures.
cat >"$work/ref.txt" <<STEPS
where Form1.sButton2
pixel Form1 0 0
shot-window Form1 $work/main.png
click Form1.sButton2
shot-window Form2 $work/explanation.png
pixel Form2 0 0
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ help_x help_y < <(grep '^Form1.sButton2 ' "$work/ref.out")
[ -n "${help_x:-}" ] || fail "the headless run did not say where \"?\" is"
# The top-left corner of each window shows the headless desktop behind it.
desktop=$(grep -c '^#3A6EA5$' "$work/ref.out")
[ "$desktop" -eq 2 ] || fail "the headless windows' corners are not cut: $(grep '^#' "$work/ref.out" | tr '\n' ' ')"

start_tornavel 391 440
shows "$work/main.png" || fail "the main window differs from the headless picture: $(cat "$work/compare.out")"
echo "ok: the main window shows the skin's frame exactly as on the headless desktop, the root showing through its" \
  "cut corners ($(cat "$work/compare.out"))"

xdotool mousemove --window "$wid" "$help_x" "$help_y" click 1
explanation_found() {
  explanation=$(xdotool search --onlyvisible --name '^Calculation used$' 2>/dev/null | head -n1)
  [ -n "$explanation" ]
}
poll 3 explanation_found || fail "the explanation window did not open"
read -r ex_left ex_top < <(xdotool getwindowgeometry "$explanation" |
  sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
poll 6 "$xscreen" compare "$work/explanation.png" "$ex_left" "$ex_top" "$work/shown.png" >"$work/compare.out" 2>&1 ||
  fail "the explanation window differs from the headless picture: $(cat "$work/compare.out")"
echo "ok: the explanation window shows the same frame as on the headless desktop ($(cat "$work/compare.out"))"
"$xscreen" shot "$PWD/e2e-frame-explanation.png"

xdotool key alt+F4
poll 3 eval '! explanation_found' || fail "Alt+F4 did not close the explanation window"
close_with_alt_f4
echo "ok: Alt+F4 ends the program"
