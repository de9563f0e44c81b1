#!/usr/bin/env bash
# The SDL desktop end to end: the probe window runs on a real X server (Xvfb) and is driven with xdotool as a
# person would drive it; what the screen then shows must be exactly what the headless desktop renders for the
# same window after the same input. Also: a caption click goes to the window manager, a close-box click reaches
# the program, a clipboard whose owner went away or never answers reads as empty, a lost X server ends the
# program with one line, a window region shapes the window, an owned window is transient for its owner, a
# per-pixel-alpha window without a compositor shows its opaque part, soft windows read as unavailable without a
# compositor and as available with one (xcompmgr, where installed), and no display at all gives one clear line.
#
# usage: sdl_desktop_test.sh SDL_PROBE X_SCREEN
set -u
probe=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
owner_pid=""
passed=0

cleanup() {
  for pid in $probe_pid $owner_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in probe.out probe.err; do
    [ -s "$work/$f" ] && sed "s/^/  $f: /" "$work/$f"
  done
  exit 1
}

pass() {
  echo "ok: $*"
  passed=$((passed + 1))
}

source "$here/xvfb.sh"

start_probe() {
  : >"$work/probe.out"
  : >"$work/probe.err"
  "$probe" "$@" >"$work/probe.out" 2>"$work/probe.err" &
  probe_pid=$!
  wait_lines '^ready$' 1
}

# Waits until the probe has written `count` lines matching `pattern`.
wait_lines() {
  local pattern=$1 count=$2 tries=0
  while [ "$(grep -c -- "$pattern" "$work/probe.out")" -lt "$count" ]; do
    if ! kill -0 "$probe_pid" 2>/dev/null && [ "$(grep -c -- "$pattern" "$work/probe.out")" -lt "$count" ]; then
      fail "the probe ended before writing '$pattern' $count times"
    fi
    tries=$((tries + 1))
    [ "$tries" -gt 200 ] && fail "the probe did not write '$pattern' $count times within 10 s"
    sleep 0.05
  done
}

field() { grep -m1 "^$1 " "$work/probe.out" | cut -d' ' -f"$2"; }

# Waits for a process to end and answers its exit status.
wait_exit() {
  local pid=$1 tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 200 ] && return 124
    sleep 0.05
  done
  wait "$pid"
}

# 1. No display, or none answering: one clear line that says how to run headless.
env -u DISPLAY "$probe" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
status=$?
[ "$status" -eq 2 ] || fail "without a display the probe answered $status, not 2"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "without a display the message is not one line: $(cat "$work/nodisplay.err")"
grep -q 'needs a display.*DISPLAY is not set.*--headless' "$work/nodisplay.err" ||
  fail "unclear message without a display: $(cat "$work/nodisplay.err")"
DISPLAY=:1234 "$probe" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
status=$?
[ "$status" -eq 2 ] && [ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] &&
  grep -q 'no X server answered at DISPLAY=:1234.*--headless' "$work/nodisplay.err" ||
  fail "a display that does not answer gave $status and: $(cat "$work/nodisplay.err")"
pass "no display, or one that does not answer, gives one clear line"

# 2. The reference picture: the same window and input on the headless desktop.
steps="click,click,click,text:abc12,back,ctrl:b"
"$probe" --headless "$work/headless.png" "$steps" >/dev/null || fail "the headless run failed"

# 3. The real window under Xvfb.
command -v Xvfb >/dev/null || fail "Xvfb is not installed"
command -v xdotool >/dev/null || fail "xdotool is not installed"
start_xvfb 97 140 || fail "no Xvfb display could be started"
start_probe
echo "memory: sdl_probe on $DISPLAY has $(grep VmRSS /proc/"$probe_pid"/status | tr -s ' \t' ' ')"
wid=$(timeout 10 xdotool search --sync --name '^Tornavel SDL probe$' | head -n1)
[ -n "$wid" ] || fail "xdotool found no probe window"
left=$(field rect 2)
top=$(field rect 3)
geometry=$(xdotool getwindowgeometry "$wid")
echo "$geometry" | grep -q "Position: $left,$top " || fail "the X window is not where the platform put it: $geometry"
pass "the window is at the platform's position ($left,$top)"
[ "$(field dpi 4)" = 0 ] && [ "$(field layered-alpha 2)" = 0 ] ||
  fail "without a compositor soft windows read as available: $(grep -E '^(dpi|layered)' "$work/probe.out")"
pass "without a compositor soft (per-pixel-alpha) windows read as unavailable, so no extended borders"

# A caption press is the window manager's (a move); the program never sees it as a click.
xdotool mousemove --window "$wid" "$(field caption 2)" "$(field caption 3)" click 1
for i in 1 2 3; do
  xdotool mousemove --window "$wid" "$(field click 2)" "$(field click 3)" click 1
  wait_lines '^state ' "$i"
done
grep -q '^nc ' "$work/probe.out" && fail "a caption press reached the program: $(grep '^nc ' "$work/probe.out")"
pass "clicks reach the program; the caption press went to the window manager"

xdotool type --delay 30 'abc12'
wait_lines '^state ' 8
xdotool key BackSpace
wait_lines '^state ' 9
xdotool key ctrl+b
wait_lines '^state ' 10
xdotool click 4 click 5
wait_lines '^wheel ' 2
[ "$(grep '^wheel ' "$work/probe.out" | tr '\n' ' ')" = "wheel 120 wheel -120 " ] ||
  fail "the wheel gave $(grep '^wheel ' "$work/probe.out" | tr '\n' ' ')"
last=$(grep '^state ' "$work/probe.out" | tail -n1)
[ "$last" = "state clicks=3 items=5" ] || fail "the probe saw other input than was typed: $last"
pass "typing, Backspace, Ctrl+B and the wheel arrive as on the headless desktop"

"$xscreen" compare "$work/headless.png" "$left" "$top" "$work/shown.png" >"$work/compare.out" ||
  fail "the screen differs from the headless picture: $(cat "$work/compare.out")"
pass "the real window shows exactly the headless picture ($(cat "$work/compare.out"))"

# 4. Clipboards that cannot be read: the owner went away, or holds it and never answers.
"$xscreen" own-clipboard exit >/dev/null || fail "could not take the clipboard"
xdotool key F5
wait_lines '^clipboard ' 1
[ "$(grep '^clipboard ' "$work/probe.out" | tail -n1)" = "clipboard 0" ] || fail "a vanished clipboard owner gave text"
"$xscreen" own-clipboard hang 30 >"$work/owner.out" &
owner_pid=$!
for i in $(seq 100); do grep -q owned "$work/owner.out" && break; sleep 0.05; done
xdotool key F5
wait_lines '^clipboard ' 2
[ "$(grep '^clipboard ' "$work/probe.out" | tail -n1)" = "clipboard 0" ] || fail "a hung clipboard owner gave text"
kill "$owner_pid" 2>/dev/null
wait "$owner_pid" 2>/dev/null
owner_pid=""
pass "an unreadable clipboard reads as empty and the program goes on"

# 5. The close box is the program's own: the press reaches it with its hit code and closes the window.
xdotool mousemove --window "$wid" "$(field close 2)" "$(field close 3)" click 1
wait_lines '^closed$' 1
grep -q '^nc 20$' "$work/probe.out" || fail "the close-box press did not reach the program as HTCLOSE"
wait_exit "$probe_pid"
status=$?
probe_pid=""
[ "$status" -eq 0 ] || fail "the probe ended with $status after closing"
[ -s "$work/probe.err" ] && fail "the probe complained: $(cat "$work/probe.err")"
pass "the close box reaches the program and closes the window"

# 6. A window region is the window's shape: the desktop shows through the cut corners (white on this server).
# An owned tool window beside it, with constant opacity, is transient for its owner and out of the task bar.
"$probe" --headless "$work/shaped.png" "" --shaped --owned --layered >/dev/null || fail "the shaped headless run failed"
start_probe --shaped --owned --layered
"$xscreen" compare "$work/shaped.png" "$(field rect 2)" "$(field rect 3)" >"$work/compare.out" ||
  fail "the shaped window differs from the headless picture: $(cat "$work/compare.out")"
pass "a window region becomes the window's shape"
# Without a compositor a per-pixel-alpha window shows its mostly opaque pixels and lets the desktop through the rest.
"$xscreen" compare "$work/shaped.png.layered.png" "$(field layered 2)" "$(field layered 3)" >"$work/compare.out" ||
  fail "the per-pixel-alpha window is not shown as expected without a compositor: $(cat "$work/compare.out")"
pass "a per-pixel-alpha window without a compositor shows its opaque part only"
wid=$(timeout 10 xdotool search --sync --name '^Tornavel SDL probe$' | head -n1)
tool=$(timeout 10 xdotool search --sync --name '^Tornavel SDL probe tool$' | head -n1)
[ -n "$wid" ] && [ -n "$tool" ] || fail "xdotool did not find both windows"
[ "$("$xscreen" property "$tool" WM_TRANSIENT_FOR)" = "$wid" ] || fail "the owned window is not transient for its owner"
"$xscreen" property "$tool" _NET_WM_STATE | grep -qw _NET_WM_STATE_SKIP_TASKBAR ||
  fail "the owned window is in the task bar"
opacity=$("$xscreen" property "$tool" _NET_WM_WINDOW_OPACITY) || fail "the layered window has no opacity"
[ $(((opacity * 255 + 0x7FFFFFFF) / 0xFFFFFFFF)) -eq 200 ] || fail "the layered window's opacity is $opacity, not 200/255"
"$xscreen" property "$wid" _NET_WM_WINDOW_OPACITY >/dev/null && fail "the opaque window has an opacity"
pass "an owned window is transient for its owner, out of the task bar, with its layered opacity"

# With a compositor running, soft windows read as available, and the shaped per-pixel-alpha window shows its
# opaque body in its own colour.
if command -v xcompmgr >/dev/null; then
  kill "$probe_pid" 2>/dev/null
  wait "$probe_pid" 2>/dev/null
  probe_pid=""
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  compositor_pid=$!
  owner_pid="$owner_pid $compositor_pid"
  sleep 0.5  # xcompmgr takes the compositing selection as it starts
  start_probe --layered
  [ "$(field dpi 4)" = 1 ] && [ "$(field layered-alpha 2)" = 1 ] ||
    fail "with a compositor soft windows read as unavailable: $(grep -E '^(dpi|layered)' "$work/probe.out")"
  "$xscreen" shot "$work/composited.png" || fail "no shot of the composited screen"
  "$xscreen" crop "$work/composited.png" "$(($(field layered 2) + 20))" "$(($(field layered 3) + 40))" 10 10 \
    "$work/body.png" || fail "no crop of the composited screen"
  "$probe" --headless "$work/layered-ref.png" "" --layered >/dev/null || fail "the layered headless run failed"
  "$xscreen" crop "$work/layered-ref.png.layered.png" 20 40 10 10 "$work/body-ref.png" ||
    fail "no crop of the headless picture"
  "$xscreen" locate "$work/body-ref.png" "$work/body.png" >/dev/null ||
    fail "the composited per-pixel-alpha window does not show its opaque body"
  pass "with a compositor soft windows read as available and a per-pixel-alpha window shows its body"
  # The mouse takes the window where it is mostly opaque; its faint band and its hole let the pointer through.
  layered_wid=$(timeout 10 xdotool search --sync --name '^Tornavel SDL probe layered$' | head -n1)
  [ -n "$layered_wid" ] || fail "xdotool did not find the per-pixel-alpha window"
  under() {
    xdotool mousemove "$1" "$2"
    sleep 0.1
    xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'
  }
  lx=$(field layered 2)
  ly=$(field layered 3)
  [ "$(under $((lx + 20)) $((ly + 40)))" = "$layered_wid" ] || fail "the opaque body does not take the mouse"
  [ "$(under $((lx + 20)) $((ly + 14)))" != "$layered_wid" ] || fail "the faint band takes the mouse"
  [ "$(under $((lx + 100)) $((ly + 50)))" != "$layered_wid" ] || fail "the hole takes the mouse"
  pass "a composited per-pixel-alpha window takes the mouse only where it is mostly opaque"
  kill "$compositor_pid" 2>/dev/null
else
  echo "SKIPPED: with a compositor (xcompmgr is not installed)"
fi

# 7. The X server goes away under a running program: one line, status 1, no crash.
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
wait_exit "$probe_pid"
status=$?
probe_pid=""
[ "$status" -eq 1 ] || fail "after losing the X server the probe ended with $status, not 1"
[ "$(wc -l <"$work/probe.err")" -eq 1 ] && grep -q 'connection to the X server was lost' "$work/probe.err" ||
  fail "losing the X server was not one clear line: $(cat "$work/probe.err")"
pass "a lost X server ends the program with one line"

echo "e2e: $passed passed, 0 failed"
