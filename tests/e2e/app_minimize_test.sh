#!/usr/bin/env bash
# Minimizing the real program under a real window manager (openbox, started by the test) on Xvfb: `xdotool
# windowminimize` leaves the main window iconic, as the window manager records it (WM_STATE Iconic,
# _NET_WM_STATE_HIDDEN) once the program has taken the minimize itself, with no window of the program left on the
# screen; activating it again brings it back whole and opaque, equal to the headless picture pixel for pixel. Twice,
# so that the second round starts from what the first one left.
#
# usage: app_minimize_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

cat >"$work/ref.txt" <<STEPS
shot-window Form1 $work/main.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"

start_x 591 640
start_window_manager
start_program
shows "$work/main.png" || fail "the main window differs from the headless picture: $(cat "$work/compare.out")"

# The program's windows that the X server shows (mapped), by the process id SDL gives each of them.
mapped_windows() {
  xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort -u | tr '\n' ' '
}
iconic() {
  xprop -id "$wid" WM_STATE 2>/dev/null | grep -q 'window state: Iconic' &&
    xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_HIDDEN'
}
normal() {
  xprop -id "$wid" WM_STATE 2>/dev/null | grep -q 'window state: Normal' &&
    ! xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_HIDDEN'
}
# The window's opacity as the program gives it to a compositor: empty when it never set one.
opacity() {
  xprop -id "$wid" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.* = \([0-9]*\)$/\1/p'
}
opaque() {
  local value
  value=$(opacity)
  [ -z "$value" ] || [ "$value" -eq 4294967295 ]
}
# Without a compositor the skin plays no pictures: it only makes the window transparent before it is minimized.
transparent() {
  [ "$(opacity)" = 0 ]
}

before=$(mapped_windows)
[ "$before" = "$wid " ] || fail "before minimizing the program shows the windows '$before', not only its main window"

for round in 1 2; do
  xdotool windowminimize "$wid"
  poll 5 iconic || fail "round $round: the main window is not iconic after windowminimize: $(xprop -id "$wid" WM_STATE)"
  # The program heard the window manager's minimize: its own minimize ran.
  poll 3 transparent || fail "round $round: the program did not take the minimize: opacity '$(opacity)'"
  # Whatever the animation showed has gone with it.
  sleep 0.5
  left_over=$(mapped_windows)
  [ -z "$left_over" ] || fail "round $round: the minimized program still shows the windows '$left_over'"
  echo "ok: round $round: windowminimize leaves the main window iconic and nothing of the program on the screen"

  xdotool windowactivate "$wid"
  poll 5 normal || fail "round $round: the main window did not come back: $(xprop -id "$wid" WM_STATE _NET_WM_STATE)"
  shows "$work/main.png" ||
    fail "round $round: the restored window differs from the headless picture: $(cat "$work/compare.out")"
  opaque || fail "round $round: the restored window is left transparent: $(xprop -id "$wid" _NET_WM_WINDOW_OPACITY)"
  after=$(mapped_windows)
  [ "$after" = "$before" ] || fail "round $round: after restoring the program shows '$after', not '$before'"
  echo "ok: round $round: activating it shows the main window whole and opaque, as on the headless desktop" \
    "($(cat "$work/compare.out"))"
done
"$xscreen" shot "$PWD/e2e-minimize-restored.png"

close_with_alt_f4
echo "ok: Alt+F4 ends the program"
