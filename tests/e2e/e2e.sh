#!/usr/bin/env bash
# End-to-end tests of the real af-zirud: a real window under Xvfb, keys sent
# with xdotool, the window read back, the terminal output and exit status.
#   e2e.sh AF-ZIRUD AF-ZIRUD-PICTURE CLOSEWINDOW SAMPLE
set -uo pipefail
show="$(realpath "$1")" tool="$(realpath "$2")" closewindow="$(realpath "$3")" sample="$(realpath "$4")"
convert=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
work="$(mktemp -d)"
passed=0 failed=0
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  pkill -f "^$show$" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ok() { passed=$((passed + 1)); echo "PASS: $1"; }
bad() { failed=$((failed + 1)); echo "FAIL: $1"; }
check() { if eval "$2"; then ok "$1"; else bad "$1"; fi; }
now() { date +%s.%N; }

# A display of our own. 1024x768 leaves the window at scale 1.
exec 5<> "$work/displayfd"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/displayfd")"

credits="$work/credits.txt"
{
  printf '%-80s\n' "Artwork: Nova R [eLM]"
  printf '%-80s\n' "Coding: Zorv [Drem]"
  printf '%80s\n' "" ""
} >"$credits"

# Starts the show in directory $1 with its output in $1/out and $1/err, run
# through the command words that follow, if any; sets pid, window and the
# seconds it took the window to appear.
start() {
  local dir="$1"
  shift
  local t0; t0=$(now)
  (cd "$dir" && exec "$@" "$show" >out 2>err) &
  pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^af-zirud$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.02
  done
  appeared=$(echo "$(now) - $t0" | bc)
}
# Waits up to $1 seconds for the show to end; sets status (or "running").
finish() {
  local limit="$1"
  status=running
  for _ in $(seq "$(echo "$limit * 50 / 1" | bc)"); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; return; fi
    sleep 0.02
  done
}
shot() { import -window "$window" "$1" 2>/dev/null; }
# The x of the leftmost white pixel in the dedication's rows, or -1.
textleft() {
  "$convert" "$1" -crop 640x8+0+460 +repage txt:- | awk -F'[,:]' '/#FFFFFF/ { if (min == "" || $1 < min) min = $1 } END { print (min == "" ? -1 : min) }'
}

# --- The whole show with the sample picture.
mkdir "$work/show" && cp "$sample" "$work/show/af-zirud.000"
"$tool" render "$sample" "$work/expected.png"
start "$work/show"
check "the window appears (after ${appeared}s)" '[ -n "$window" ]'
sleep 1.6  # the picture paints in about a second
shot "$work/painted.png"
"$convert" "$work/painted.png" -crop 640x456+0+0 +repage "$work/painted-top.png"
"$convert" "$work/expected.png" -crop 640x456+0+0 +repage "$work/expected-top.png"
differ=$(compare -metric AE "$work/painted-top.png" "$work/expected-top.png" null: 2>&1)
check "the window shows the painted picture (pixels differing: $differ)" '[ "$differ" = 0 ]'

xdotool key --window "$window" shift
sleep 0.4
check "Shift alone does not end the show" 'kill -0 $pid 2>/dev/null'

shot "$work/a.png"; ta=$(now)
sleep 1.5
shot "$work/b.png"; tb=$(now)
xa=$(textleft "$work/a.png") xb=$(textleft "$work/b.png")
moved=$(( (xa - xb) / 8 ))
expected=$(echo "($tb - $ta) / 0.1001" | bc -l | cut -d. -f1)
check "the dedication slides a column a frame ($moved columns in ${expected}-ish frames, x $xa to $xb)" \
  '[ "$xa" -gt 0 ] && [ "$xb" -ge 0 ] && [ $moved -ge $((expected - 2)) ] && [ $moved -le $((expected + 2)) ]'

xdotool key --window "$window" a
finish 3
check "a key ends the show with status 0 (status $status)" '[ "$status" = 0 ]'
check "the credits arrive on standard output exactly" 'cmp -s "$work/show/out" "$credits"'
check "nothing on standard error" '[ ! -s "$work/show/err" ]'

# --- Full screen and resizing: not keystrokes; the picture stays whole,
# centred at a whole-number scale with black around it.
start "$work/show"
sleep 1.4
xdotool key --window "$window" F11
sleep 0.3
xdotool key --window "$window" alt+Return
sleep 0.3
check "F11 and Alt+Enter do not end the show" 'kill -0 $pid 2>/dev/null'
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 900 700
sleep 0.5
shot "$work/resized.png"
size=$(identify -format '%wx%h' "$work/resized.png" 2>/dev/null)
"$convert" "$work/resized.png" -crop 640x456+130+110 +repage "$work/resized-top.png"
differ=$(compare -metric AE "$work/resized-top.png" "$work/expected-top.png" null: 2>&1)
border=$("$convert" "$work/resized.png" -crop 130x700+0+0 +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info: 2>/dev/null)
check "a 900x700 window ($size) shows the picture centred at scale 1 (differing: $differ) on black (border $border)" \
  '[ "$size" = 900x700 ] && [ "$differ" = 0 ] && [ "$border" = 0 ]'
"$closewindow" "$window"
finish 2

# --- After a stall (the machine suspended) the show goes on from where it
# was instead of rushing through the frames it missed.
start "$work/show"
sleep 2.2
kill -STOP "$pid"
shot "$work/before-stall.png"
sleep 2
kill -CONT "$pid"
sleep 0.25
shot "$work/after-stall.png"
xa=$(textleft "$work/before-stall.png") xb=$(textleft "$work/after-stall.png")
check "after a 2 s stall the text moved a few columns, not twenty (x $xa to $xb)" \
  '[ "$xa" -gt 0 ] && [ $(( (xa - xb) / 8 )) -le 4 ]'
"$closewindow" "$window"
finish 2

# --- Closing the window ends the program at once.
start "$work/show"
sleep 0.5
t0=$(now)
"$closewindow" "$window"
finish 2
took=$(echo "$(now) - $t0" | bc)
check "closing the window ends it at once with status 130 (status $status in ${took}s)" \
  '[ "$status" = 130 ] && [ "$(echo "$took < 0.5" | bc)" = 1 ]'
check "no credits after a close" '[ ! -s "$work/show/out" ]'

# --- Signals end it at once, mid-picture and mid-scroll.
for sig in TERM INT HUP; do
  for when in 0.3 1.8; do
    start "$work/show"
    sleep "$when"
    t0=$(now)
    kill -s "$sig" "$pid"
    finish 2
    took=$(echo "$(now) - $t0" | bc)
    want=$((128 + $(kill -l "$sig")))
    check "SIG$sig after ${when}s ends it with status $want (status $status in ${took}s)" \
      '[ "$status" = "$want" ] && [ "$(echo "$took < 0.5" | bc)" = 1 ]'
  done
done

# --- No picture file: the show runs, then says why and fails.
mkdir "$work/empty"
start "$work/empty"
sleep 0.5
xdotool key --window "$window" Return
finish 3
check "a missing picture still gives the credits, then status 1 (status $status)" \
  '[ "$status" = 1 ] && cmp -s "$work/empty/out" "$credits"'
check "and names the file and the reason" \
  'grep -qx "af-zirud: cannot open the picture file \"af-zirud.000\": No such file or directory" "$work/empty/err"'

# --- An endless picture stream: the window still answers and closes at once.
mkdir "$work/endless" && ln -s /dev/zero "$work/endless/af-zirud.000"
start "$work/endless"
sleep 1
t0=$(now)
"$closewindow" "$window"
finish 2
took=$(echo "$(now) - $t0" | bc)
check "an endless picture stream still closes at once (status $status in ${took}s)" '[ "$status" = 130 ]'

# --- Hostile picture files: each has a clear outcome and the credits.
# Runs the show in a fresh directory prepared by the command in $2, sends a
# key after $3 seconds; sets status, and the directory in dir.
hostile() {
  dir="$work/hostile-$1"
  mkdir -p "$dir" && chmod 755 "$dir" "$work"
  (cd "$dir" && eval "$2")
  start "$dir"
  sleep "$3"
  xdotool key --window "$window" Return
  finish 5
}
hostile empty ': >af-zirud.000' 0.3
check "an empty picture file: black, credits, status 0 (status $status)" \
  '[ "$status" = 0 ] && cmp -s "$dir/out" "$credits"'
hostile header 'head -c 128 "$sample" >af-zirud.000' 0.3
check "a file of exactly 128 bytes: credits, status 0 (status $status)" \
  '[ "$status" = 0 ] && cmp -s "$dir/out" "$credits"'
hostile directory 'mkdir af-zirud.000' 0.3
check "a directory named af-zirud.000: credits, then status 1 (status $status)" \
  '[ "$status" = 1 ] && cmp -s "$dir/out" "$credits" && grep -q "cannot read the picture file \"af-zirud.000\": Is a directory" "$dir/err"'
hostile fifo 'mkfifo af-zirud.000' 0.5
check "a named pipe with no writer does not hold the show (status $status)" \
  '[ "$status" = 0 ] && cmp -s "$dir/out" "$credits"'

# A file nobody may read, for a user who is not root.
dir="$work/hostile-unreadable"
mkdir -p "$dir" && chmod 755 "$dir" && cp "$sample" "$dir/af-zirud.000" && chmod 000 "$dir/af-zirud.000"
start "$dir" setpriv --reuid=65534 --regid=65534 --clear-groups
sleep 0.3
[ -n "$window" ] && xdotool key --window "$window" Return
finish 5
check "an unreadable picture file: credits, then status 1 (status $status)" \
  '[ "$status" = 1 ] && cmp -s "$dir/out" "$credits" && grep -q "cannot open the picture file \"af-zirud.000\": Permission denied" "$dir/err"'

# A gigabyte of random bytes: memory stays flat, the window answers and closes.
dir="$work/hostile-huge"
mkdir -p "$dir" && head -c 1G /dev/urandom >"$dir/af-zirud.000"
start "$dir"
sleep 3
rss=$(awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$pid/status")
shot "$work/huge.png"
t0=$(now)
"$closewindow" "$window"
finish 2
took=$(echo "$(now) - $t0" | bc)
check "a 1 GB random file keeps memory flat (${rss} MB resident) and closes at once (status $status in ${took}s)" \
  '[ "$rss" -lt 64 ] && [ -s "$work/huge.png" ] && [ "$status" = 130 ] && [ "$(echo "$took < 0.5" | bc)" = 1 ]'
rm -f "$dir/af-zirud.000"
mkdir -p "$work/urandom" && ln -s /dev/urandom "$work/urandom/af-zirud.000"
start "$work/urandom"
sleep 1
kill -TERM "$pid"
finish 2
check "an endless random stream ends at once on SIGTERM (status $status)" '[ "$status" = 143 ]'

# --- Standard output closed, or its reader gone: the show still ends well.
(cd "$work/show" && exec "$show" >&- 2>/dev/null) &
pid=$!
sleep 0.5; window=$(xdotool search --name '^af-zirud$' | head -n1)
xdotool key --window "$window" Return
finish 3
check "with standard output closed the show still ends with status 0 (status $status)" '[ "$status" = 0 ]'
(cd "$work/show" && "$show" 2>/dev/null | true; echo "${PIPESTATUS[0]}" >"$work/pipestatus") &
sleep 0.5; window=$(xdotool search --name '^af-zirud$' | head -n1)
xdotool key --window "$window" Return
sleep 1
check "with the reader of its output gone it ends with status 0 ($(cat "$work/pipestatus" 2>/dev/null))" \
  '[ "$(cat "$work/pipestatus" 2>/dev/null)" = 0 ]'

# --- On a terminal: the screen is blanked, the credits in bright black, and
# the attributes are reset before the shell gets the terminal back.
(cd "$work/show" && script -qefc "$show" /dev/null >"$work/tty.out" 2>&1) &
sleep 0.6; window=$(xdotool search --name '^af-zirud$' | head -n1)
xdotool key --window "$window" Return
sleep 1
tty=$(cat -v "$work/tty.out")
check "on a terminal the screen is cleared and the credits are bright black" \
  '[[ "$tty" == "^[[0m^[[2J^[[H^[[0;90;40mArtwork: Nova R [eLM]"* ]]'
check "and the attributes are reset and the cursor shown at the end" '[[ "$tty" == *"^[[0m^[[?25h" ]]'

# --- No display at all.
(cd "$work/show" && env -u DISPLAY -u WAYLAND_DISPLAY "$show" >out 2>err)
status=$?
check "without a display the status is 255 (status $status)" '[ "$status" = 255 ]'
check "and the library's message is on standard output exactly" \
  'cmp -s "$work/show/out" <(printf "\nBGI Error: Graphics not initialized (use '"'"'initgraph'"'"')\n\n")'
check "and the reason on standard error" 'grep -q "^af-zirud: no graphics display: " "$work/show/err"'

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
