#!/usr/bin/env bash
# The web address of the real program on a real X server (Xvfb): with the pointer over it the window shows exactly
# what the headless desktop shows with the pointer there (the skin's hot web colour), and as before once the
# pointer leaves; a click hands the address to xdg-open once. A stand-in xdg-open on PATH writes down what it is
# handed instead of starting a browser.
#
# usage: app_web_label_test.sh TORNAVEL X_SCREEN
set -u
tornavel=$1
xscreen=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

# The references: the window as it first shows, with the pointer over the web address, and away from it again.
cat >"$work/ref.txt" <<STEPS
where Form1.sWebLabel1
where Form1.edFeed
shot-window Form1 $work/plain.png
move Form1.sWebLabel1
expect-cursor Hand
shot-window Form1 $work/hover.png
move Form1.edFeed
shot-window Form1 $work/left.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ web_x web_y < <(grep '^Form1.sWebLabel1 ' "$work/ref.out")
read -r _ away_x away_y < <(grep '^Form1.edFeed ' "$work/ref.out")
[ -n "${web_x:-}" ] && [ -n "${away_x:-}" ] || fail "the headless run did not say where the web address is"
cmp -s "$work/plain.png" "$work/hover.png" && fail "the headless web address looks the same under the pointer"

mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<OPEN
#!/bin/sh
echo "\$@" >>"$work/opened.log"
OPEN
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

start_tornavel 241 290
shows "$work/plain.png" || fail "the window does not show what the headless desktop shows: $(cat "$work/compare.out")"

xdotool mousemove --window "$wid" "$web_x" "$web_y"
shows "$work/hover.png" || fail "with the pointer over the web address the screen differs: $(cat "$work/compare.out")"
echo "ok: under the pointer the web address takes its hot colour ($(cat "$work/compare.out"))"

xdotool click 1
for i in $(seq 50); do [ -s "$work/opened.log" ] && break; sleep 0.1; done
sleep 0.5  # time for a second, unwanted start to show up
[ -s "$work/opened.log" ] || fail "a click on the web address started no xdg-open"
opened=$(cat "$work/opened.log")
[ "$opened" = "http://www.tornavel.example" ] || fail "xdg-open was handed '$opened'"
echo "ok: one click handed xdg-open the address once: $opened"

xdotool mousemove --window "$wid" "$away_x" "$away_y"
shows "$work/left.png" || fail "once the pointer left, the screen differs: $(cat "$work/compare.out")"
echo "ok: the web address is back in its own colour once the pointer leaves"

close_with_alt_f4
