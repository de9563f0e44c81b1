#!/usr/bin/env bash
# The real program on a real X server (Xvfb) the way a person meets it, on a bare server or under a light window
# manager (openbox) that the test starts:
# - right-clicking the caption shows the system menu at the pointer, exactly as the headless desktop draws it;
#   Escape closes it and the window is as before;
# - right-clicking the feed field shows its context menu there; with the X clipboard holding 0.35 (owned by
#   xclip), clicking Paste puts 0.35 into the field and Calculate shows 76.5625 µm;
# - a click anywhere outside an open menu, even on the bare desktop, closes it without doing anything else;
# - after the division-by-zero box is closed with Enter, the main window has the X keyboard focus again and typed
#   keys reach the control that had it; so it has after the explanation window is closed with Alt+F4;
# - Alt+F4 typed on the keyboard, a click on the skin's close button and the window manager's close request each end
#   the program with status 0 within a second; on the headless desktop Alt+F4 and the close button end it too.
# Screenshots of the X screen with each menu open are left beside the test as e2e-MODE-*.png.
#
# usage: desktop_session_test.sh TORNAVEL X_SCREEN bare|openbox
set -u
tornavel=$1
xscreen=$2
mode=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"
command -v xclip >/dev/null || fail "xclip is not installed"

# The reference: the same steps on the headless desktop.
cat >"$work/where.txt" <<STEPS
where Form1.edFeed
where Form1.edCornerRad
where Form1.sButton1
where Form1.sButton2
STEPS
"$tornavel" --headless --script "$work/where.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r _ feed_x feed_y < <(grep '^Form1.edFeed ' "$work/ref.out")
read -r _ radius_x radius_y < <(grep '^Form1.edCornerRad ' "$work/ref.out")
read -r _ button_x button_y < <(grep '^Form1.sButton1 ' "$work/ref.out")
read -r _ help_x help_y < <(grep '^Form1.sButton2 ' "$work/ref.out")
[ -n "${feed_x:-}" ] && [ -n "${radius_x:-}" ] && [ -n "${button_x:-}" ] && [ -n "${help_x:-}" ] ||
  fail "the headless run placed no controls"
caption_x=100
caption_y=8
cat >"$work/ref.txt" <<STEPS
clip 0.35
shot-window Form1 $work/form.png
shot $work/screen.png
rclick-at Form1 $caption_x $caption_y
shot $work/system-menu-screen.png
key Escape
shot-window Form1 $work/after-escape.png
click Form1.edFeed
key Ctrl+A
rclick-at Form1 $feed_x $feed_y
shot $work/edit-menu-screen.png
type p
click Form1.sButton1
wait 250
expect Form1.sLabel1 76.5625 µm
shot-window Form1 $work/pasted.png
click Form1.edCornerRad
key Ctrl+A
type 0
click Form1.sButton1
expect-box Tornavel | Floating point division by zero.
ok
key Tab
type 5
wait 250
shot-window Form1 $work/typed-after-box.png
STEPS
"$tornavel" --headless --script "$work/ref.txt" >"$work/ref.out" 2>&1 || fail "the headless run failed"
read -r form_x form_y < <("$xscreen" locate "$work/form.png" "$work/screen.png") ||
  fail "the main window is not on the headless screen"

# The pop-up on the X screen must be where the click was, showing the headless desktop's menu pixel for pixel.
menu_matches() {
  local name=$1 headless_screen=$2 x=$3 y=$4
  popup_shown || fail "no $name appeared on the X screen"
  [ "$popup_x $popup_y" = "$((left + x)) $((top + y))" ] ||
    fail "the $name is at $popup_x,$popup_y, not at the click $((left + x)),$((top + y))"
  "$xscreen" crop "$headless_screen" $((form_x + x)) $((form_y + y)) "$popup_width" "$popup_height" \
    "$work/$name.png" || fail "the headless desktop shows no $name of that size"
  poll 3 "$xscreen" compare "$work/$name.png" "$popup_x" "$popup_y" >"$work/compare.out" ||
    fail "the $name differs from the headless one: $(cat "$work/compare.out")"
  "$xscreen" shot "$PWD/e2e-$mode-$name.png"
}

focus_is() { [ "$("$xscreen" focus)" = "$1" ]; }

visible_main_windows() { xdotool search --onlyvisible --name '^Tornavel$' 2>/dev/null | wc -l; }

case "$mode" in
  bare) start_x 241 290 ;;
  openbox) start_x 291 340; start_window_manager ;;
  *) fail "unknown mode '$mode'" ;;
esac
start_program
poll 3 focus_is "$wid" || fail "the main window does not have the keyboard focus at start ($("$xscreen" focus))"

# The caption's system menu, closed with Escape.
xdotool mousemove --window "$wid" "$caption_x" "$caption_y" click 3
menu_matches system-menu "$work/system-menu-screen.png" "$caption_x" "$caption_y"
echo "ok: the system menu shows at the pointer as on the headless desktop ($(cat "$work/compare.out"))"
xdotool key Escape
popup_gone || fail "Escape did not close the system menu"
shows "$work/after-escape.png" || fail "after Escape the window differs: $(cat "$work/compare.out")"
echo "ok: Escape closes the system menu"

# A click on the bare desktop, outside every window of the program, closes the menu and changes nothing.
xdotool mousemove --window "$wid" "$caption_x" "$caption_y" click 3
popup_shown || fail "the system menu did not open again"
xdotool mousemove 5 5 click 1
popup_gone || fail "a click outside the program did not close the menu"
shows "$work/after-escape.png" || fail "the click outside the menu changed the window: $(cat "$work/compare.out")"
echo "ok: a click outside closes the menu"

# The feed field's context menu: Paste puts the X clipboard's number into the field.
printf '0.35' >"$work/clip.txt"
xclip -selection clipboard -quiet -i "$work/clip.txt" >/dev/null 2>&1 &
helper_pids="$helper_pids $!"
poll 3 eval '[ "$(xclip -selection clipboard -o 2>/dev/null)" = 0.35 ]' || fail "xclip did not take the clipboard"
xdotool mousemove --window "$wid" "$feed_x" "$feed_y" click 1
xdotool key ctrl+a
xdotool mousemove --window "$wid" "$feed_x" "$feed_y" click 3
menu_matches edit-menu "$work/edit-menu-screen.png" "$feed_x" "$feed_y"
echo "ok: the feed field's context menu shows at the pointer as on the headless desktop"
# Undo, a separator, Cut, Copy, Paste, Delete, a separator, Select All, inside a 3-pixel edge.
item_height=$(((popup_height - 6 - 2 * 9) / 6))
paste_y=$((popup_y + 3 + item_height + 9 + 2 * item_height + item_height / 2))
xdotool mousemove $((popup_x + popup_width / 2)) "$paste_y" click 1
popup_gone || fail "choosing Paste did not close the menu"
xdotool mousemove --window "$wid" "$button_x" "$button_y" click 1
shows "$work/pasted.png" ||
  fail "after Paste and Calculate the window is not the headless one: $(cat "$work/compare.out")"
echo "ok: Paste from the context menu puts the clipboard's 0.35 into the field; Calculate shows 76.5625 µm"

# The division-by-zero box; once it is closed the main window has the keyboard again.
xdotool mousemove --window "$wid" "$radius_x" "$radius_y" click 1
xdotool key ctrl+a
xdotool type 0
xdotool mousemove --window "$wid" "$button_x" "$button_y" click 1
poll 3 eval '[ "$(visible_main_windows)" -eq 2 ]' || fail "no message box appeared"
box=$(xdotool search --onlyvisible --name '^Tornavel$' | grep -vx "$wid" | head -n1)
poll 3 focus_is "$box" || fail "the message box does not have the keyboard focus ($("$xscreen" focus))"
xdotool key Return
poll 3 eval '[ "$(visible_main_windows)" -eq 1 ]' || fail "Enter did not close the message box"
poll 3 focus_is "$wid" || fail "after the box the keyboard focus is on $("$xscreen" focus), not the main window"
xdotool key Tab
xdotool type 5
shows "$work/typed-after-box.png" || fail "keys typed after the box did not arrive: $(cat "$work/compare.out")"
echo "ok: after the message box the main window has the keyboard focus and typing reaches it"

# The explanation window, a modal window, closed with Alt+F4; the main window then has the keyboard again, so the
# next Alt+F4 closes the program.
xdotool mousemove --window "$wid" "$help_x" "$help_y" click 1
explanation_found() {
  explanation=$(xdotool search --onlyvisible --name '^Calculation used$' 2>/dev/null | head -n1)
  [ -n "$explanation" ]
}
poll 3 explanation_found || fail "the explanation window did not open"
poll 3 focus_is "$explanation" || fail "the explanation window does not have the keyboard focus ($("$xscreen" focus))"
read -r explanation_left explanation_top < <(xdotool getwindowgeometry "$explanation" |
  sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
xdotool mousemove --window "$explanation" "$caption_x" "$caption_y" click 3
popup_shown || fail "no system menu appeared on the explanation window"
[ "$popup_x $popup_y" = "$((explanation_left + caption_x)) $((explanation_top + caption_y))" ] ||
  fail "the explanation window's system menu is at $popup_x,$popup_y, not at the click"
"$xscreen" shot "$PWD/e2e-$mode-explanation-menu.png"
xdotool key Escape
popup_gone || fail "Escape did not close the explanation window's system menu"
echo "ok: the explanation window's system menu shows at the pointer and Escape closes it"
xdotool key alt+F4
poll 3 eval '! explanation_found' || fail "Alt+F4 did not close the explanation window"
poll 3 focus_is "$wid" || fail "after the explanation window the keyboard focus is on $("$xscreen" focus)"
echo "ok: after the explanation window closes the main window has the keyboard focus"

close_with_alt_f4
echo "ok: Alt+F4 ends the program with status 0 within a second"

# The skin's close button: its 16 x 14 picture ends 8 pixels in from the window's right edge, centred on the
# caption's middle row, 10 down. The click goes to its middle, where the frame's close box answers it.
start_program
width=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
xdotool mousemove --window "$wid" $((width - 16)) 10 click 1
ends_within 1 "the close box"
echo "ok: the close box ends the program with status 0 within a second"

start_program
"$xscreen" close "$wid" || fail "could not ask the window to close"
ends_within 1 "the window manager's close request"
echo "ok: the window manager's close request ends the program with status 0 within a second"

# The same ways out on the headless desktop: the steps after the closing one never run.
if [ "$mode" = bare ]; then
  for way in "key Alt+F4" "click-at Form1 $((width - 16)) 10"; do
    printf '%s\nprint Form1.edFeed\n' "$way" >"$work/close.txt"
    timeout 10 "$tornavel" --headless --script "$work/close.txt" >"$work/close.out" 2>&1
    status=$?
    [ "$status" -eq 0 ] && [ ! -s "$work/close.out" ] ||
      fail "on the headless desktop '$way' gave status $status and: $(cat "$work/close.out")"
  done
  echo "ok: on the headless desktop Alt+F4 and the close box end the program with status 0"
fi
exit 0
