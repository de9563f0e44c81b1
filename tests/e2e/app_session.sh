# What the end-to-end tests of the real program share, sourced by them. Expects $tornavel (the program), $xscreen
# (the x_screen helper) and $here (this folder); sets up $work, failure reporting and clean-up, and offers
# starting the program on Xvfb (with a window manager when asked), waiting for a picture or a pop-up on the screen,
# and closing the program with Alt+F4, its close box or the window manager's close request.
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
helper_pids=""

cleanup() {
  for pid in $app_pid $helper_pids $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in app.out app.err ref.out wm.log; do [ -s "$work/$f" ] && sed "s/^/  $f: /" "$work/$f"; done
  exit 1
}

source "$here/xvfb.sh"

# Polls a command every 50 ms until it succeeds; false when $1 seconds pass first.
poll() {
  local seconds=$1 tries
  shift
  for tries in $(seq $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Starts Xvfb on a display from $1 to $2.
start_x() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  command -v xdotool >/dev/null || fail "xdotool is not installed"
  start_xvfb "$1" "$2" || fail "no Xvfb display could be started"
}

# Starts openbox, a light window manager, and waits until it has taken the screen.
start_window_manager() {
  command -v openbox >/dev/null || fail "openbox is not installed"
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  poll 10 "$xscreen" property root _NET_SUPPORTING_WM_CHECK >/dev/null || fail "openbox did not take the screen"
}

main_window_found() {
  wid=$(xdotool search --onlyvisible --name '^Tornavel$' 2>/dev/null | head -n1)
  [ -n "$wid" ]
}

# Starts the program on the display; sets $wid, and $left $top: where its main window is.
start_program() {
  "$tornavel" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  # A search can trip over a window that goes while it looks (xdotool then gives up), so it is simply asked again.
  wid=""
  poll 10 main_window_found || fail "xdotool found no Tornavel window"
  local position
  position=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r left top <<<"$position"
  [ -n "${left:-}" ] || fail "no window position"
}

# Starts Xvfb on a display from $1 to $2 and the program on it.
start_tornavel() {
  start_x "$1" "$2"
  start_program
}

# Waits until the main window on the X screen shows the picture in $1.
shows() {
  poll 6 "$xscreen" compare "$1" "$left" "$top" "$work/shown.png" >"$work/compare.out" 2>&1
}

# Waits until a pop-up (a window past the window manager) is on the screen; sets $popup_x $popup_y $popup_width
# $popup_height.
popup_shown() {
  poll 3 eval '[ -n "$("$xscreen" popups)" ]' || return 1
  read -r _ popup_x popup_y popup_width popup_height < <("$xscreen" popups | tail -n1)
}

popup_gone() {
  poll 3 eval '[ -z "$("$xscreen" popups)" ]'
}

# Waits at most $1 seconds for the program to end; it must end with status 0.
ends_within() {
  poll "$1" eval '! kill -0 "$app_pid" 2>/dev/null' || fail "$2 did not end the program within $1 s"
  wait "$app_pid"
  local status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "$2: the program ended with status $status"
}

# Alt+F4 pressed as a person presses it, to the window with the keyboard focus, must end the program at once.
close_with_alt_f4() {
  xdotool key alt+F4
  ends_within 1 "Alt+F4"
}
