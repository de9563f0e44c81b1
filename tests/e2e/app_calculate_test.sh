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
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

cleanup() {
  for pid in $app_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in app.out app.err ref.out; do [ -s "$work/$f" ] && sed "s/^/  $f: /" "$work/$f"; done
  exit 1
}

source "$here/xvfb.sh"

# The reference: the same click on the headless desktop, and where Calculate lies in the window.
cat >"$work/ref.txt" <<STEPS
where Form1.sButton1
where Form1.edFeed
click Form1.sButton1
expect Form1.sLabel1 3.0625 µm
shot-window Form1 $work/ref.png
click Form1.edFeed
key Ctrl+A
type 0.1
click Form1.sButton1
expect Form1.sLabel1 6.25 µm
shot-window Form1 $work/typed.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ button_x button_y < <(grep '^Form1.sButton1 ' "$work/ref.out")
read -r _ feed_x feed_y < <(grep '^Form1.edFeed ' "$work/ref.out")
[ -n "${button_x:-}" ] && [ -n "${feed_x:-}" ] || fail "the headless run did not say where Calculate and the feed are"

command -v Xvfb >/dev/null || fail "Xvfb is not installed"
command -v xdotool >/dev/null || fail "xdotool is not installed"
start_xvfb 141 190 || fail "no Xvfb display could be started"
"$tornavel" >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
wid=$(timeout 10 xdotool search --sync --name '^Tornavel$' | head -n1)
[ -n "$wid" ] || fail "xdotool found no Tornavel window"
position=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r left top <<<"$position"
[ -n "${left:-}" ] || fail "no window position"

# Waits until the window on the X screen shows the picture in $1.
shows() {
  for i in $(seq 60); do
    "$xscreen" compare "$1" "$left" "$top" "$work/shown.png" >"$work/compare.out" 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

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

xdotool key --window "$wid" alt+F4
for j in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "Alt+F4 did not end the program"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "ok: Alt+F4 ends the program"
