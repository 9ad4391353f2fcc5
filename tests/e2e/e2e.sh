#!/usr/bin/env bash
# End-to-end tests of the real af-zirud: a real window under Xvfb, keys sent
# with xdotool, the window read back, the output and exit status.
#   e2e.sh AF-ZIRUD AF-ZIRUD-PICTURE CLOSEWINDOW WITHPTY SAMPLE
# The show is started with no terminal (as from a desktop menu: it then shows
# the text screen in its window and waits for a second key), unless a case
# gives it one: WITHPTY puts a fresh pseudo-terminal on its standard input.
set -uo pipefail
show="$(realpath "$1")" tool="$(realpath "$2")" closewindow="$(realpath "$3")" withpty="$(realpath "$4")"
sample="$(realpath "$5")"
. "$(dirname "$0")/../lib/harness.sh"
convert=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
harness_init
needs Xvfb xdotool /usr/bin/convert import compare identify
startxvfb

credits="$work/credits.txt"
{
  printf '%-80s\n' "Artwork: Nova R [eLM]"
  printf '%-80s\n' "Coding: Zorv [Drem]"
  printf '%80s\n' "" ""
} >"$credits"

# Starts the show in directory $1, no terminal on any of its standard streams
# (output in $1/out and $1/err), through the command words that follow, if
# any; sets pid, window and the seconds it took the window to appear.
start() {
  local dir="$1"
  shift
  local t0; t0=$(now)
  (cd "$dir" && exec "$@" "$show" </dev/null >out 2>err) &
  pid=$!
  track "$pid"
  showerr="$dir/err"
  window=$(windowof "$pid")
  appeared=$(since "$t0")
}
shot() { screenshot "$window" "$1"; }
# The window's X ids by the show's title.
windows() { xdotool search --name '^af-zirud$' 2>/dev/null | tr '\n' ' '; }
took() { since "$t0"; }
atonce() { [ "$(echo "$(took) < ${AFZ_AT_ONCE:-0.5}" | bc)" = 1 ]; }

# --- The whole show with the sample picture, started with no terminal, as
# from a desktop menu: the credits on the text screen in the same window.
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

# Held for a second: its auto-repeat is not a second key.
xdotool keydown --window "$window" a
sleep 1
xdotool keyup --window "$window" a
sleep 0.3
check "with no terminal a key, even held down, leaves graphics and the show waits" 'kill -0 $pid 2>/dev/null'
ids=$(windows)
check "in the same window, the only one (X id $window, now: $ids)" '[ "$ids" = "$window " ]'
shot "$work/text.png"
# At scale 1 the text rows 0 and 1 are window rows 0-38; rows 5 on (from
# window row 116) are blank, and so is everything but the cursor in between.
credit=$(colours "$work/text.png" 640x39+0+0) below=$(colours "$work/text.png" 640x364+0+116)
check "which shows the credits in dark grey ($credit) and blank rows below ($below)" \
  '[ "$credit" = "#000000 #555555 " ] && [ "$below" = "#000000 " ]'
check "the credits are on standard output already" 'cmp -s "$work/show/out" "$credits"'
xdotool key --window "$window" space
waitfor "$pid" 3
check "a second key ends it with status 0 (status $status)" '[ "$status" = 0 ]'
check "nothing on standard error" '[ ! -s "$work/show/err" ]'

# --- A terminal on standard input, output to a pipe: as before, the window
# closes after the first key.
mkfifo "$work/pipe"
(cd "$work/show" && exec "$withpty" "$show" >"$work/pipe" 2>err) &
pid=$!
track "$pid"
cat "$work/pipe" >"$work/piped.txt" &
reader=$!
track "$reader"
window=$(windowof "$pid")
sleep 0.5
xdotool key --window "$window" Return
waitfor "$pid" 3
wait "$reader"
check "with a terminal on standard input the first key ends it with status 0 (status $status)" '[ "$status" = 0 ]'
check "and the pipe gets the credits exactly" 'cmp -s "$work/piped.txt" "$credits"'

# --- Full screen and resizing: not keystrokes; the picture stays whole,
# centred at a whole-number scale with black around it; the text screen
# takes its place.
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
xdotool key --window "$window" Return
sleep 0.5
shot "$work/resized-text.png"
credit=$(colours "$work/resized-text.png" 640x39+130+110) left=$(colours "$work/resized-text.png" 130x700+0+0)
check "and the text screen stands where the picture was (credits $credit, border $left)" \
  '[ "$credit" = "#000000 #555555 " ] && [ "$left" = "#000000 " ]'
"$closewindow" "$window"
waitfor "$pid" 2

# --- Full screen on an X server with no window manager (this Xvfb runs
# none, so nobody takes SDL's request): the window covers the 1024x768
# screen, the picture centred at scale 1 on black, and the same key again
# puts the window back where it was.
# where: the window's place and size, as "X,Y WxH".
where() { xdotool getwindowgeometry "$window" | awk '/Position/ { p = $2 } /Geometry/ { print p, $2 }'; }
start "$work/show"
sleep 1.6
before=$(where)
for keys in F11 alt+Return; do
  xdotool key --window "$window" "$keys"
  sleep 0.5
  full=$(where)
  screenshot root "$work/full.png"
  "$convert" "$work/full.png" -crop 640x456+192+144 +repage "$work/full-top.png"
  differ=$(compare -metric AE "$work/full-top.png" "$work/expected-top.png" null: 2>&1)
  around="$(colours "$work/full.png" 1024x144+0+0)$(colours "$work/full.png" 192x480+0+144)$(colours "$work/full.png" 192x480+832+144)$(colours "$work/full.png" 1024x144+0+624)"
  check "$keys on a bare X server covers the screen ($full) with the picture at its centre (differing: $differ), black around it ($around)" \
    '[ "$full" = "0,0 1024x768" ] && [ "$differ" = 0 ] && [ "$around" = "#000000 #000000 #000000 #000000 " ]'
  xdotool key --window "$window" "$keys"
  sleep 0.5
  back=$(where)
  shot "$work/back.png"
  "$convert" "$work/back.png" -crop 640x456+0+0 +repage "$work/back-top.png"
  differ=$(compare -metric AE "$work/back-top.png" "$work/expected-top.png" null: 2>&1)
  check "and $keys again puts the window back ($before, now $back) showing the picture (differing: $differ)" \
    '[ "$back" = "$before" ] && [ "$differ" = 0 ]'
done
"$closewindow" "$window"
waitfor "$pid" 2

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
waitfor "$pid" 2

# --- Closing the window ends the program at once.
start "$work/show"
sleep 0.5
t0=$(now)
"$closewindow" "$window"
waitfor "$pid" 2
check "closing the window ends it at once with status 130 (status $status in $(took)s)" '[ "$status" = 130 ] && atonce'
check "no credits after a close" '[ ! -s "$work/show/out" ]'

# --- Signals end it at once, mid-picture, mid-scroll and on the text screen.
for sig in TERM INT HUP; do
  for when in 0.3 1.8 text; do
    start "$work/show"
    if [ "$when" = text ]; then
      sleep 0.5
      xdotool key --window "$window" Return
    fi
    sleep "${when/text/0.5}"
    t0=$(now)
    kill -s "$sig" "$pid"
    waitfor "$pid" 2
    want=$((128 + $(kill -l "$sig")))
    check "SIG$sig at $when ends it with status $want (status $status in $(took)s)" '[ "$status" = "$want" ] && atonce'
  done
done

# --- A picture that paints for 20 s (runs of 63 pixels, far more than the
# screen holds): a key waits for the painting's end, a break of any kind
# ends the run at once with no credits, with a terminal or without.
mkdir "$work/long"
{ head -c 128 /dev/zero; printf '\xff\x04%.0s' $(seq 100000); } >"$work/long/af-zirud.000"
for how in key:ctrl+c key:ctrl+Break INT TERM close; do
  for terminal in "" "$withpty"; do
    start "$work/long" $terminal
    sleep 0.5
    xdotool key --window "$window" Return
    sleep 0.5
    check "a key during a long painting waits for its end (${terminal:+with a terminal, }$how next)" 'kill -0 $pid 2>/dev/null'
    t0=$(now)
    case "$how" in
      key:*) xdotool key --window "$window" "${how#key:}" ;;
      close) "$closewindow" "$window" ;;
      *) kill -s "$how" "$pid" ;;
    esac
    waitfor "$pid" 2
    case "$how" in key:* | close) want=130 ;; *) want=$((128 + $(kill -l "$how"))) ;; esac
    check "${how#key:} during a long painting ends it at once with status $want and no credits (${terminal:+with a terminal: }status $status in $(took)s)" \
      '[ "$status" = "$want" ] && atonce && [ ! -s "$work/long/out" ]'
  done
done

# --- No picture file: the show runs, then says why and fails; on the text
# screen the line stands under the credits, and closing the window ends it
# at once with the run's status.
mkdir "$work/empty"
start "$work/empty"
sleep 0.5
xdotool key --window "$window" Return
sleep 0.5
shot "$work/empty-text.png"
# Row 4 (text lines 64-79) is window rows 77-95.
message=$(colours "$work/empty-text.png" 640x19+0+77) credit=$(colours "$work/empty-text.png" 640x39+0+0)
check "a missing picture: the reason stands under the credits in light grey ($message; credits $credit)" \
  '[ "$message" = "#000000 #AAAAAA " ] && [ "$credit" = "#000000 #555555 " ]'
t0=$(now)
"$closewindow" "$window"
waitfor "$pid" 2
check "closing the text screen ends it at once with the run's status 1 (status $status in $(took)s)" \
  '[ "$status" = 1 ] && atonce && cmp -s "$work/empty/out" "$credits"'
check "and standard error names the file and the reason" \
  'grep -qx "af-zirud: cannot open the picture file \"af-zirud.000\": No such file or directory" "$work/empty/err"'

# --- An endless picture stream: the window still answers and closes at once.
# The endless streams are device nodes of the scratch folder's own (made as
# root, as CI runs), so that no test names the machine's /dev.
mkdir "$work/endless" && mknod "$work/endless/af-zirud.000" c 1 5
start "$work/endless"
sleep 1
t0=$(now)
"$closewindow" "$window"
waitfor "$pid" 2
check "an endless picture stream still closes at once (status $status in $(took)s)" '[ "$status" = 130 ] && atonce'

# --- Hostile picture files, each with a terminal so that one key ends it:
# each has a clear outcome and the credits.
# Runs the show in a fresh directory prepared by the command in $2, sends a
# key after $3 seconds; sets status, and the directory in dir.
hostile() {
  dir="$work/hostile-$1"
  mkdir -p "$dir" && chmod 755 "$dir" "$work"
  (cd "$dir" && eval "$2")
  start "$dir" "$withpty" "${@:4}"
  sleep "$3"
  [ -n "$window" ] && xdotool key --window "$window" Return
  waitfor "$pid" 5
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
rootshow="$show" show="$(foruser "$show")"
hostile unreadable 'cp "$sample" af-zirud.000 && chmod 000 af-zirud.000' 0.3 \
  setpriv --reuid=65534 --regid=65534 --clear-groups
show="$rootshow"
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
waitfor "$pid" 2
check "a 1 GB random file keeps memory flat (${rss} MB resident) and closes at once (status $status in $(took)s)" \
  '[ "$rss" -lt 64 ] && [ -s "$work/huge.png" ] && [ "$status" = 130 ] && atonce'
rm -f "$dir/af-zirud.000"
mkdir -p "$work/urandom" && mknod "$work/urandom/af-zirud.000" c 1 9
start "$work/urandom"
sleep 1
kill -TERM "$pid"
waitfor "$pid" 2
check "an endless random stream ends at once on SIGTERM (status $status)" '[ "$status" = 143 ]'

# --- Standard output full, closed, or its reader gone: the show runs to its
# end, and the lost credits are one line on standard error and status 2. The
# full device is the scratch folder's own node (made as root, as CI runs).
mkdir "$work/dev" && mknod "$work/dev/full" c 1 7 && chmod 666 "$work/dev/full"
lost() { grep -c . "$work/show/err"; }
(cd "$work/show" && exec "$withpty" "$show" >"$work/dev/full" 2>err) &
pid=$!
track "$pid"
showerr="$work/show/err"
window=$(windowof "$pid")
sleep 0.5
xdotool key --window "$window" Return
waitfor "$pid" 3
check "with standard output on a full device the lost credits are told in one line, status 2 (status $status)" \
  '[ "$status" = 2 ] && [ "$(lost)" = 1 ] &&
   grep -qx "af-zirud: cannot write the credits to standard output: No space left on device" "$work/show/err"'
# A closed stream's number would be the next file opened (here the wake-up
# pipe of the signals, then the X connection): held by /dev/null instead.
(cd "$work/show" && exec "$withpty" "$show" >&- 2>err) &
pid=$!
track "$pid"
window=$(windowof "$pid")
sleep 0.5
held=$(readlink "/proc/$pid/fd/1")
xdotool key --window "$window" Return
waitfor "$pid" 3
check "with standard output closed, too (status $status), its place held meanwhile (by $held)" \
  '[ "$status" = 2 ] && [ "$(lost)" = 1 ] && [ "$held" = /dev/null ] &&
   grep -qx "af-zirud: cannot write the credits to standard output: Bad file descriptor" "$work/show/err"'
(cd "$work/show" && "$withpty" "$show" 2>err | true; echo "${PIPESTATUS[0]}" >"$work/pipestatus") &
track $!
sleep 0.5; window=$(windows); window=${window%% *}
xdotool key --window "$window" Return
sleep 1
check "and with the reader of its output gone ($(cat "$work/pipestatus" 2>/dev/null))" \
  '[ "$(cat "$work/pipestatus" 2>/dev/null)" = 2 ] && [ "$(lost)" = 1 ] &&
   grep -qx "af-zirud: cannot write the credits to standard output: Broken pipe" "$work/show/err"'

# --- On a terminal: the screen is blanked, the credits in bright black, and
# the attributes are reset before the shell gets the terminal back.
(cd "$work/show" && script -qefc "$show" "$work/typescript" >"$work/tty.out" 2>&1) &
track $!
sleep 0.6; window=$(windows); window=${window%% *}
xdotool key --window "$window" Return
sleep 1
tty=$(cat -v "$work/tty.out")
check "on a terminal the screen is cleared and the credits are bright black" \
  '[[ "$tty" == "^[[0m^[[2J^[[H^[[0;90;40mArtwork: Nova R [eLM]"* ]]'
check "and the attributes are reset and the cursor shown at the end" '[[ "$tty" == *"^[[0m^[[?25h" ]]'

# --- No display at all, and a display named where no X server runs (none is
# numbered that high here); with and without the session's runtime folder,
# whose absence makes Wayland's library speak up too. Standard error holds
# the one line that says what to do, and nothing else.
showerr="$work/show/err"
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
while read -r display runtime; do
  # env's -u before its settings.
  unsets=(-u WAYLAND_DISPLAY) sets=()
  if [ "$display" = none ]; then unsets+=(-u DISPLAY); else sets+=("DISPLAY=$display"); fi
  if [ "$runtime" = none ]; then unsets+=(-u XDG_RUNTIME_DIR); else sets+=("XDG_RUNTIME_DIR=$work/runtime"); fi
  case=" (DISPLAY $display, XDG_RUNTIME_DIR $runtime)"
  (cd "$work/show" && env "${unsets[@]}" "${sets[@]}" "$show" </dev/null >out 2>err)
  status=$?
  check "without a display the status is 255 (status $status)$case" '[ "$status" = 255 ]'
  check "and the library's message is on standard output exactly$case" \
    'cmp -s "$work/show/out" <(printf "\nBGI Error: Graphics not initialized (use '"'"'initgraph'"'"')\n\n")'
  if [ "$display" = none ]; then
    says="start af-zirud from a desktop session, or set DISPLAY to the X display to show it on$"
  else
    says="no X server answers at DISPLAY=$display; start af-zirud from a desktop session"
  fi
  check "and standard error is one line that says what to do$case" \
    '[ "$(wc -l <"$work/show/err")" = 1 ] && grep -q "^af-zirud: no graphics display: .*; $says" "$work/show/err"'
done <<'CASES'
none none
none set
:65000 none
:65000 set
CASES

summary e2e
