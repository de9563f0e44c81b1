# What every end-to-end test needs of a real X server; sourced by the tests.
# Expects $work (a scratch folder) and $xscreen (the x_screen helper); sets $xvfb_pid and DISPLAY.

# Libraries that keep some memory for the life of the process are excused by name, each for its reason there.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan_suppressions.txt:fast_unwind_on_malloc=0:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Starts Xvfb (1024 x 768, white root) on the first free display number from $1 to $2; each test takes its own
# range so tests running side by side do not race for the same number.
start_xvfb() {
  local n i
  for n in $(seq "$1" "$2"); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    # -noreset: the server would otherwise start over whenever its last client leaves (the ping below, a program
    # that ended), refusing the next client while it does.
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -wr -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Ready once a client connects; when another server took the number meanwhile, Xvfb ends and the next is tried.
    for i in $(seq 200); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if DISPLAY=":$n" "$xscreen" ping 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}
