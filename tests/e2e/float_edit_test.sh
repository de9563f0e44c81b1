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
expect Form1.edFeed 12.500
expect Form1.sLabel1 97656.25 µm
shot-window Form1 $work/calculated.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ feed_x feed_y < <(grep '^Form1.edFeed ' "$work/ref.out")
read -r _ button_x button_y < <(grep '^Form1.sButton1 ' "$work/ref.out")
[ -n "${feed_x:-}" ] && [ -n "${button_x:-}" ] || fail "the headless run did not say where the feed and Calculate are"

command -v Xvfb >/dev/null || fail "Xvfb is not installed"
command -v xdotool >/dev/null || fail "xdotool is not installed"
start_xvfb 191 240 || fail "no Xvfb display could be started"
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

xdotool mousemove --window "$wid" "$feed_x" "$feed_y" click 1
xdotool key --window "$wid" ctrl+a
xdotool type --window "$wid" --delay 30 '12ab.5'
shows "$work/typed.png" || fail "after typing 12ab.5 the field does not show 12.5: $(cat "$work/compare.out")"
echo "ok: typed digits and separator show, the letters do not ($(cat "$work/compare.out"))"

xdotool mousemove --window "$wid" "$button_x" "$button_y" click 1
shows "$work/calculated.png" || fail "after Calculate the window differs from 12.500 and 97656.25 µm: $(cat "$work/compare.out")"
echo "ok: leaving the field writes 12.500 and Calculate reads it"

xdotool key --window "$wid" alt+F4 2>/dev/null  # the window may be gone before the key is let go
for j in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "Alt+F4 did not end the program"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
exit 0
