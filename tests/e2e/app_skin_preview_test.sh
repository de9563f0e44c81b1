#!/usr/bin/env bash
# The skin preview on a real X server (Xvfb): the program opens its preview socket in XDG_RUNTIME_DIR with mode 0600;
# `tornavel --send-preview` of a recoloured copy of Aluminium changes the real window's pixels; a record one byte
# short, a record whose skin name does not end inside its field and a connection from another user are each refused
# with one line on the standard error while the program goes on; `--send-preview --watch` sends each edit of the
# folder's Options.dat; the socket goes when the program ends.
#
# usage: app_skin_preview_test.sh TORNAVEL X_SCREEN PREVIEW_TOOL ALUMINIUM_FOLDER
set -u
tornavel=$1
xscreen=$2
tool=$3
aluminium=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/app_session.sh"

export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
socket="$XDG_RUNTIME_DIR/tornavel-preview.socket"

# Nothing runs yet: the sender says so plainly.
"$tornavel" --send-preview "$aluminium" >"$work/send.out" 2>&1 && fail "a preview without a program was taken"
grep -q "no Tornavel is running" "$work/send.out" || fail "no program, but: $(cat "$work/send.out")"
echo "ok: without a running program --send-preview says: $(cat "$work/send.out")"

start_tornavel 541 590
poll 5 test -S "$socket" || fail "the program opened no preview socket"
mode=$(stat -c %a "$socket")
[ "$mode" = 600 ] || fail "the socket's mode is $mode, not 600"
echo "ok: the preview socket is there with mode $mode"

# The recoloured copy: the form's own colour, blue, instead of its brushed texture.
skin="$work/Skins/Aluminium Blue"
mkdir -p "$work/Skins"
cp -r "$aluminium" "$skin"
sed -i -e '/^\[FORM\]/,/^\[/{s/^COLOR=\$ECECEC/COLOR=$C08040/;s/^HOTCOLOR=\$ECECEC/HOTCOLOR=$C08040/' \
  -e 's/^IMAGEPERCENT=100/IMAGEPERCENT=0/;s/^HOTIMAGEPERCENT=100/HOTIMAGEPERCENT=0/}' "$skin/Options.dat"
grep -q 'COLOR=\$C08040' "$skin/Options.dat" || fail "the copy was not recoloured"
"$tornavel" --send-preview "$work/Skins/" >"$work/send.out" 2>&1 && fail "a folder without a skin was sent"
grep -q "holds no skin" "$work/send.out" || fail "a folder without a skin, but: $(cat "$work/send.out")"

"$xscreen" shot "$work/before.png"
"$tool" pixel "$work/before.png" $((left + 60)) $((top + 120)) >"$work/before.pixel" || fail "no pixel before"
"$tornavel" --send-preview "$skin" >"$work/send.out" 2>&1 || fail "--send-preview failed: $(cat "$work/send.out")"
turned_blue() {
  "$xscreen" shot "$work/after.png" && [ "$("$tool" pixel "$work/after.png" $((left + 60)) $((top + 120)))" = "#4080C0" ]
}
poll 5 turned_blue || fail "the window did not turn blue: $(cat "$work/before.pixel") before, \
$("$tool" pixel "$work/after.png" $((left + 60)) $((top + 120))) after"
cp "$work/after.png" "$PWD/e2e-skin-preview.png"
echo "ok: --send-preview turned the window's face from $(cat "$work/before.pixel") to #4080C0"

# A record one byte short and one whose name runs to the end of its field: refused, one line each.
"$tool" record "Aluminium Blue" "$work/Skins" "$skin/Options.dat" "$work/good.rec" || fail "no record made"
head -c 30644 "$work/good.rec" >"$work/short.rec"
cp "$work/good.rec" "$work/unterminated.rec"
printf 'A%.0s' $(seq 128) | dd of="$work/unterminated.rec" bs=1 seek=4 conv=notrunc status=none
refused_with() {
  local record=$1 expected=$2 lines_before
  lines_before=$(grep -c . "$work/app.err")
  "$tool" send "$socket" "$record" >"$work/tool.out" 2>&1 && fail "$record was taken"
  poll 3 eval '[ "$(grep -c . "$work/app.err")" -gt "$lines_before" ]' || fail "nothing said about $record"
  sleep 0.2
  local said
  said=$(tail -n +$((lines_before + 1)) "$work/app.err")
  [ "$(printf '%s\n' "$said" | grep -c .)" -eq 1 ] || fail "more than one line for $record: $said"
  printf '%s\n' "$said" | grep -q "$expected" || fail "$record: $said"
  echo "ok: refused with one line: $said"
}
refused_with "$work/short.rec" "skin preview refused: a record of 30644 bytes, not 30645"
refused_with "$work/unterminated.rec" "skin preview refused: the skin name does not end inside its field"

# Another user: the socket's mode keeps them out; opened up by hand, the sender's credentials still do.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  chmod 0711 "$work" "$XDG_RUNTIME_DIR"
  cp "$tool" "$work/preview_tool"
  chmod 0755 "$work/preview_tool"
  chmod 0644 "$work/good.rec"
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  as_nobody "$work/preview_tool" send "$socket" "$work/good.rec" >"$work/tool.out" 2>&1 &&
    fail "another user got through the socket's mode"
  grep -qi "permission denied" "$work/tool.out" || fail "another user, mode 0600: $(cat "$work/tool.out")"
  echo "ok: mode 0600 keeps another user out: $(cat "$work/tool.out")"
  chmod 0666 "$socket"
  lines_before=$(grep -c . "$work/app.err")
  as_nobody "$work/preview_tool" send "$socket" "$work/good.rec" >"$work/tool.out" 2>&1 &&
    fail "a record from another user was taken"
  poll 3 eval '[ "$(grep -c . "$work/app.err")" -gt "$lines_before" ]' || fail "nothing said about another user"
  said=$(tail -n +$((lines_before + 1)) "$work/app.err")
  [ "$(printf '%s\n' "$said" | grep -c .)" -eq 1 ] || fail "more than one line for another user: $said"
  printf '%s\n' "$said" | grep -q "skin preview refused: a connection from user $(id -u nobody)" ||
    fail "another user: $said"
  echo "ok: a connection from another user is refused by its credentials: $said"
  chmod 0600 "$socket"
else
  echo "skipped: a connection from another user needs root, setpriv and the user nobody"
fi

# The program went on: it still takes previews, and with --watch every edit of Options.dat shows.
"$tornavel" --send-preview "$skin" --watch >"$work/watch.out" 2>&1 &
watch_pid=$!
helper_pids="$helper_pids $watch_pid"
poll 5 grep -qs "^Watching" "$work/watch.out" || fail "--watch did not start: $(cat "$work/watch.out")"
grep -q "^Sent " "$work/watch.out" || fail "--watch did not send the folder first: $(cat "$work/watch.out")"
sleep 0.3
sed -i 's/^COLOR=\$C08040/COLOR=$4080C0/;s/^HOTCOLOR=\$C08040/HOTCOLOR=$4080C0/' "$skin/Options.dat"
turned_other() {
  "$xscreen" shot "$work/after.png" && [ "$("$tool" pixel "$work/after.png" $((left + 60)) $((top + 120)))" = "#C08040" ]
}
poll 5 turned_other || fail "the edit was not sent by --watch: $(cat "$work/watch.out")"
[ "$(grep -c "^Sent " "$work/watch.out")" -eq 2 ] || fail "--watch sent other than twice: $(cat "$work/watch.out")"
kill -INT "$watch_pid"
poll 3 eval '! kill -0 "$watch_pid" 2>/dev/null' || fail "Ctrl+C did not end --watch"
echo "ok: after the refusals the program still shows previews, and --watch sent the edited Options.dat at once"
close_with_alt_f4
[ -e "$socket" ] && fail "the socket stayed after the program ended"
echo "ok: the socket goes with the program"
