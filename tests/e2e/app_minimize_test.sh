#!/usr/bin/env bash
# Minimizing the real program under a real window manager (openbox, started by the test) on Xvfb: `xdotool
# windowminimize` leaves the main window iconic, as the window manager records it (WM_STATE Iconic,
# _NET_WM_STATE_HIDDEN) once the program has taken the minimize itself, with no window of the program left on the
# screen; activating it again brings it back whole and opaque, equal to the headless picture pixel for pixel. Twice,
# so that the second round starts from what the first one left.
#
# plain: no compositor, so the skin plays no pictures and only makes the window transparent while it is minimized.
# composited: a compositor (xcompmgr) runs, so the pictures play on a window of their own, which goes with them.
#
# usage: app_minimize_test.sh TORNAVEL X_SCREEN plain|composited
set -u
tornavel=$1
xscreen=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

cat >"$work/ref.txt" <<STEPS
shot-window Form1 $work/main.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"

start_x 591 640
start_window_manager
case "$mode" in
  plain) ;;
  composited)
    command -v xcompmgr >/dev/null || fail "xcompmgr is not installed"
    xcompmgr >"$work/cm.log" 2>&1 &
    helper_pids="$helper_pids $!"
    # The compositor owns the screen's composite-manager selection once it runs.
    poll 5 "$xscreen" composited || fail "xcompmgr did not take the screen"
    ;;
  *) fail "unknown mode '$mode'" ;;
esac
start_program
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
# Runs "$@" while the screen is watched; sets $created and $mapped, the windows created and mapped meanwhile.
watch_new_windows() {
  "$xscreen" count-new-windows 1500 >"$work/new.out" 2>&1 &
  local watcher=$!
  poll 3 grep -q '^ready' "$work/new.out" || fail "the watch on the screen did not start"
  "$@"
  wait "$watcher"
  read -r _ created _ mapped < <(grep '^created' "$work/new.out")
  [ -n "${mapped:-}" ] || fail "the watch on the screen said nothing: $(cat "$work/new.out")"
}
# The program took the window manager's minimize itself: without a compositor it only made the window transparent
# (no pictures, no window); with one its pictures played on a window of their own and the window got its look back.
minimize_taken() {
  if [ "$mode" = plain ]; then
    [ "$created" -eq 0 ] && [ "$mapped" -eq 0 ] && [ "$(opacity)" = 0 ]
  else
    [ "$mapped" -ge 1 ] && opaque
  fi
}
# The main window shows the headless picture; under the compositor the corners it cuts show the compositor's grey
# rather than the white root, so the picture is looked for on the screen, its see-through corners matching anything.
shows_whole() {
  if [ "$mode" = plain ]; then
    shows "$work/main.png"
  else
    poll 6 eval '"$xscreen" shot "$work/screen.png" && [ "$("$xscreen" locate "$work/main.png" "$work/screen.png" 2>/dev/null)" = "$left $top" ]'
  fi
}

shows_whole || fail "the main window differs from the headless picture: $(cat "$work/compare.out" 2>/dev/null)"
before=$(mapped_windows)
[ "$before" = "$wid " ] || fail "before minimizing the program shows the windows '$before', not only its main window"

for round in 1 2; do
  watch_new_windows xdotool windowminimize "$wid"
  poll 5 iconic || fail "round $round: the main window is not iconic after windowminimize: $(xprop -id "$wid" WM_STATE)"
  minimize_taken ||
    fail "round $round: the program did not take the minimize ($created windows made, $mapped shown, opacity '$(opacity)')"
  left_over=$(mapped_windows)
  [ -z "$left_over" ] || fail "round $round: the minimized program still shows the windows '$left_over'"
  echo "ok: round $round ($mode): windowminimize leaves the main window iconic; windows shown for its pictures on the" \
    "way: $mapped, left: none"

  xdotool windowactivate "$wid"
  poll 5 normal || fail "round $round: the main window did not come back: $(xprop -id "$wid" WM_STATE _NET_WM_STATE)"
  shows_whole ||
    fail "round $round: the restored window differs from the headless picture: $(cat "$work/compare.out" 2>/dev/null)"
  poll 3 opaque || fail "round $round: the restored window is left transparent: $(xprop -id "$wid" _NET_WM_WINDOW_OPACITY)"
  poll 3 eval '[ "$(mapped_windows)" = "$before" ]' ||
    fail "round $round: after restoring the program shows '$(mapped_windows)', not '$before'"
  echo "ok: round $round ($mode): activating it shows the main window whole and opaque, as on the headless desktop"
done
"$xscreen" shot "$PWD/e2e-minimize-$mode-restored.png"

close_with_alt_f4
echo "ok: Alt+F4 ends the program"
