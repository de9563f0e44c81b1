# What the end-to-end tests of the real program share, sourced by them. Expects $tornavel (the program), $xscreen
# (the x_screen helper) and $here (this folder); sets up $work, failure reporting and clean-up, and offers
# starting the program on Xvfb, waiting for a picture on the screen and closing it with Alt+F4.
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

# Starts Xvfb on a display from $1 to $2 and the program on it; sets $wid, and $left $top: where its main window is.
start_tornavel() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  command -v xdotool >/dev/null || fail "xdotool is not installed"
  start_xvfb "$1" "$2" || fail "no Xvfb display could be started"
  "$tornavel" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  wid=$(timeout 10 xdotool search --sync --name '^Tornavel$' | head -n1)
  [ -n "$wid" ] || fail "xdotool found no Tornavel window"
  local position
  position=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r left top <<<"$position"
  [ -n "${left:-}" ] || fail "no window position"
}

# Waits until the main window on the X screen shows the picture in $1.
shows() {
  for i in $(seq 60); do
    "$xscreen" compare "$1" "$left" "$top" "$work/shown.png" >"$work/compare.out" 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Alt+F4 must end the program with status 0.
close_with_alt_f4() {
  xdotool key --window "$wid" alt+F4 2>/dev/null  # the window may be gone before the key is let go
  for j in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && fail "Alt+F4 did not end the program"
  wait "$app_pid"
  local status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
