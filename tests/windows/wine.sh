#!/usr/bin/env bash
# The Windows program under Wine on Xvfb, in parts that ctest runs one at a
# time on one Wine prefix (tests/CMakeLists.txt, label windows):
#   prefix   a fresh prefix, and the version resource;
#   show     its window, its pixels against the picture tool's rendering, the
#            dedication's steps, the credits and the exit statuses, Print
#            Screen (also from a thread of its own), full screen, a closed window;
#   breaks   a break of each kind during a long painting, a folder for a picture;
#   console  a start from a console;
#   held     the window held in the move loop, and the frame times its host measures.
#   wine.sh PART OUTDIR AF-ZIRUD-PICTURE SAMPLE CLOSEWINDOW PREFIXDIR
# OUTDIR holds af-zirud.exe, af-zirud-frametimes.exe and af-zirud-probe.exe
# (windows.sh); CLOSEWINDOW is the end-to-end tests' window closer
# (tests/e2e/closewindow); PREFIXDIR holds the Wine prefix and the home
# folder it links to. Where Wine is not installed each part is skipped with
# status 77, saying so.
set -uo pipefail
part="$1"
exe="$(realpath "$2")/af-zirud.exe" timed="$(realpath "$2")/af-zirud-frametimes.exe"
probe="$(realpath "$2")/af-zirud-probe.exe"
tool="$(realpath "$3")" sample="$(realpath "$4")" closewindow="$(realpath "$5")"
prefixdir="$(realpath -m "$6")"
if ! command -v wine >/dev/null; then
  echo "SKIP: Wine is not installed here (apt-get install wine wine64; ./test.sh installs it)"
  exit 77
fi
. "$(dirname "$0")/../lib/harness.sh"
convert=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
harness_init
# Large enough that full screen doubles the picture, small enough that the
# window itself opens at scale 1.
screenwidth=1280 screenheight=1024
startxvfb "${screenwidth}x${screenheight}"
# Wine links the user's Pictures (and other folders) to the home folder it
# finds when it makes the prefix: one beside the prefix, so that Print Screen
# writes nowhere else.
export HOME="$prefixdir/home" XDG_CONFIG_HOME="$prefixdir/home/.config"
export WINEPREFIX="$prefixdir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Print Screen's file: Wine 8 links Pictures to the home folder, Wine 10
# (Debian 13) keeps a folder of its own in the prefix.
savedpng() { find -L "$HOME" "$WINEPREFIX/drive_c/users" -name 'af-zirud-*.png' 2>/dev/null | head -n1; }
wineserver=/usr/lib/wine/wineserver

credits="$work/credits.txt"
{
  printf '%-80s\r\n' "Artwork: Nova R [eLM]"
  printf '%-80s\r\n' "Coding: Zorv [Drem]"
  printf '%80s\r\n' "" ""
} >"$credits"

# The window of the program started as $pid, in $window (empty when none
# showed within ten seconds or the program ended first).
findwindow() { window=$(windowtitled '^af-zirud$' "$pid"); }

# Starts program $2 in directory $1 with output in $1/out and $1/err; sets
# pid, window and the seconds the window took to appear. Wine's windows carry
# no pid of the program, so it is found by its title.
start() {
  local dir="$1" program="$2"
  shift 2
  local t0; t0=$(now)
  (cd "$dir" && exec wine "$program" "$@" </dev/null >out 2>err) &
  pid=$!
  track "$pid"
  showerr="$dir/err"
  findwindow
  appeared=$(since "$t0")
}
key() { xdotool key --window "$window" "$@" 2>/dev/null; }
shot() { screenshot "$window" "$1"; }

part_prefix() {
rm -rf "$prefixdir" && mkdir -p "$HOME"
# A fresh prefix, bounded: Wine makes it at the first start.
t0=$(now)
timeout 90 wine wineboot -i >"$work/wineboot.log" 2>&1
check "a Wine prefix is made (in $(since "$t0")s)" '[ -d "$WINEPREFIX/drive_c/windows" ]'

# The version resource, as Explorer's Properties and SmartScreen read it:
# each name then its value, UTF-16 strings in the file.
version=$(strings -el "$exe" | tr '\n' '|')
check "the program names its maker, version and purpose (${version:0:160}...)" \
  'for pair in "CompanyName|af-zirud developers" "FileDescription|af-zirud, a memorial show" \
     "FileVersion|1.0.0" "ProductVersion|1.0.0"; do grep -qF "|$pair|" <<<"|$version" || exit 1; done'

}

part_show() {
# --- Print Screen's PNG made on a fresh thread, one that nothing else in
# the process has set up for COM.
mkdir "$work/probe"
said=$(cd "$work/probe" && wine "$probe" screenshot 2>"$work/probe/err" | tr -d '\r'); status=$?
saved=$(savedpng)
colours16=$(identify -format '%wx%h %k' "$saved" 2>/dev/null)
check "a thread of its own saves the screen ($said; $colours16)" \
  '[ "$status" = 0 ] && [ "$colours16" = "640x480 16" ]'
rm -f "$saved"

# --- The whole show with the sample picture, started with no console (as
# from Explorer): the window, the picture, the scroll, the text screen.
mkdir "$work/show" && cp "$sample" "$work/show/af-zirud.000"
"$tool" render "$sample" "$work/expected.png"
"$convert" "$work/expected.png" -crop 640x456+0+0 +repage "$work/expected-top.png"
start "$work/show" "$exe"
check "the window appears (after ${appeared}s)" '[ -n "$window" ]'
sleep 1.6  # the picture paints in about a second
shot "$work/painted.png"
size=$(identify -format '%wx%h' "$work/painted.png" 2>/dev/null)
"$convert" "$work/painted.png" -crop 640x456+0+0 +repage "$work/painted-top.png"
differ=$(compare -metric AE "$work/painted-top.png" "$work/expected-top.png" null: 2>&1)
check "a ${size} client area shows the painted picture (pixels differing: $differ)" \
  '[ "$size" = 640x480 ] && [ "$differ" = 0 ]'

key shift
sleep 0.3
check "Shift alone does not end the show" 'kill -0 $pid 2>/dev/null'
shot "$work/a.png"; ta=$(now)
sleep 1.5
shot "$work/b.png"; tb=$(now)
xa=$(textleft "$work/a.png") xb=$(textleft "$work/b.png")
moved=$(( (xa - xb) / 8 ))
expected=$(echo "($tb - $ta) / 0.1001" | bc -l | cut -d. -f1)
check "the dedication slides a column a step ($moved columns in ${expected}-ish steps, x $xa to $xb)" \
  '[ "$xa" -gt 0 ] && [ "$xb" -ge 0 ] && [ $moved -ge $((expected - 3)) ] && [ $moved -le $((expected + 3)) ]'

key a
sleep 0.5
check "with no console a key leaves graphics and the show waits" 'kill -0 $pid 2>/dev/null'
shot "$work/text.png"
credit=$(colours "$work/text.png" 640x39+0+0) below=$(colours "$work/text.png" 640x364+0+116)
check "the text screen shows the credits in dark grey ($credit) and blank rows below ($below)" \
  '[ "$credit" = "#000000 #555555 " ] && [ "$below" = "#000000 " ]'
check "the credits are on standard output already, a CR LF line each" 'cmp -s "$work/show/out" "$credits"'
key space
waitfor "$pid" 5
check "a second key ends it with status 0 (status $status)" '[ "$status" = 0 ]'
check "nothing on standard error" '[ ! -s "$work/show/err" ]'

# --- Ctrl+C in the window is a break.
start "$work/show" "$exe"
sleep 0.5
key ctrl+c
waitfor "$pid" 5
check "Ctrl+C ends it with status 130 (status $status)" '[ "$status" = 130 ]'

# --- No picture file: the show runs, then says why and fails.
mkdir "$work/empty"
start "$work/empty" "$exe"
sleep 0.5
key Return
sleep 0.5
key Return
waitfor "$pid" 5
check "a missing picture gives status 1 (status $status)" '[ "$status" = 1 ]'
check "and standard error names the file and the reason" \
  'grep -qx "af-zirud: cannot open the picture file \"af-zirud.000\": No such file or directory" <(tr -d "\r" <"$work/empty/err")'

# --- Print Screen, full screen and back, then the window closed mid-show.
start "$work/show" "$exe"
sleep 1.6
key Print
for _ in $(seq 100); do [ -s "$work/show/err" ] && break; sleep 0.02; done
saved=$(savedpng)
said=$(tr -d '\r' <"$work/show/err")
"$convert" "$saved" -crop 640x456+0+0 +repage "$work/saved-top.png" 2>/dev/null
differ=$(compare -metric AE "$work/saved-top.png" "$work/expected-top.png" null: 2>&1)
case "$said" in 'af-zirud: screen saved to C:\users\'*'\Pictures\af-zirud-'*.png) where=Pictures ;; *) where="" ;; esac
size=$(identify -format '%wx%h' "$saved" 2>/dev/null)
check "Print Screen saves the picture through WIC into Pictures ($said; a $size PNG, pixels differing: $differ)" \
  '[ -n "$saved" ] && [ -n "$where" ] && [ "$size" = 640x480 ] && [ "$differ" = 0 ]'
title() { xdotool getwindowname "$window" 2>/dev/null; }
for _ in $(seq 100); do [ "$(title)" = "$said" ] && break; sleep 0.02; done
check "and the window's title says so ($(title))" '[ "$(title)" = "$said" ]'
geometry() { xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ { print $2 }'; }
key F11
sleep 0.6
full=$(geometry)
shot "$work/full.png"
# At twice the size, centred: every second pixel of the picture's place.
scale=$(( screenwidth / 640 < screenheight / 480 ? screenwidth / 640 : screenheight / 480 ))
w=$(( 640 * scale )) h=$(( 480 * scale ))
"$convert" "$work/full.png" -crop "${w}x${h}+$(( (screenwidth - w) / 2 ))+$(( (screenheight - h) / 2 ))" +repage \
  -sample 640x480 -crop 640x456+0+0 +repage "$work/full-top.png" 2>/dev/null
differ=$(compare -metric AE "$work/full-top.png" "$work/expected-top.png" null: 2>&1)
border=$(colours "$work/full.png" "${screenwidth}x$(( (screenheight - h) / 2 ))+0+0")
check "F11 covers the screen ($full) with the picture at scale $scale (pixels differing: $differ), black around it ($border)" \
  '[ "$full" = "${screenwidth}x${screenheight}" ] && [ "$differ" = 0 ] && [ "$border" = "#000000 " ]'
key alt+Return
sleep 0.6
back=$(geometry)
check "Alt+Enter gives the window back ($back)" '[ "$back" = 640x480 ]'
for _ in $(seq 300); do [ "$(title)" = af-zirud ] && break; sleep 0.02; done
check "a few seconds on, the title is the program's name again ($(title))" '[ "$(title)" = af-zirud ]'
"$closewindow" "$window"
waitfor "$pid" 5
check "closing the window during the show gives status 130 (status $status)" '[ "$status" = 130 ]'

}

part_held() {
mkdir -p "$work/show" && cp "$sample" "$work/show/af-zirud.000"
# --- Held by its title bar (here Windows' move loop started from the
# keyboard), the window keeps the show going: the dedication slides on.
# Escape ends the loop, and the loop takes it, not the show. The probe says
# whether the window is still held when the screen has been read: Wine 10
# leaves moving to a window manager, and on a bare X server its loop ends
# at once, so there these checks would prove nothing and are said to be
# left out instead.
start "$work/show" "$exe"
sleep 1.6
(cd "$work/show" && wine "$probe" move); posted=$?
sleep 0.3
shot "$work/held-a.png"; ta=$(now)
sleep 1.5
shot "$work/held-b.png"; tb=$(now)
(cd "$work/show" && wine "$probe" held); still=$?
# Wine 10 and later leave moving to a window manager; Wine 8 runs the loop
# itself, so there a loop that did not hold is a failure of the program's.
winemajor=$(wine --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\).*/\1/p')
wmmoves() { [ "${winemajor:-0}" -ge 10 ]; }
if wmmoves && { [ "$posted" != 0 ] || [ "$still" != 0 ]; }; then
  echo "NOTE: Wine $winemajor's move loop did not hold with no window manager; the held-window checks are left out"
else
  xa=$(textleft "$work/held-a.png") xb=$(textleft "$work/held-b.png")
  moved=$(( (xa - xb) / 8 ))
  expected=$(echo "($tb - $ta) / 0.1001" | bc -l | cut -d. -f1)
  check "held in the move loop, the dedication slides on ($moved columns in ${expected}-ish steps, x $xa to $xb)" \
    '[ "$posted" = 0 ] && [ "$still" = 0 ] && [ "$xa" -gt 0 ] && [ $moved -ge $((expected - 3)) ] && [ $moved -le $((expected + 3)) ]'
  key Escape
  sleep 0.5
  shot "$work/released.png"
  xr=$(textleft "$work/released.png")
  check "Escape ends the loop and the show goes on (x $xb to $xr)" 'kill -0 $pid 2>/dev/null && [ "$xr" -ge 0 ] && [ "$xr" -lt "$xb" ]'
fi
"$closewindow" "$window"
waitfor "$pid" 5

# --- The frame times as the host measures them: the picture's presents a
# frame apart, the dedication's a step (six frames) apart, and still a step
# apart while the window is held in the move loop (from about 4.5 s to 7 s).
start "$work/show" "$timed" 'C:\frametimes.txt'
sleep 4
(cd "$work/show" && wine "$probe" move); held=$?
sleep 2.5
(cd "$work/show" && wine "$probe" held); still=$?
wmmoves && { [ "$held" != 0 ] || [ "$still" != 0 ]; } && held=3
sleep 0.5
[ "$held" = 3 ] || key Escape
sleep 0.3
key Return
sleep 0.3
key Return
waitfor "$pid" 5
times="$WINEPREFIX/drive_c/frametimes.txt"
check "the timed run ends with status 0 (status $status)" '[ "$status" = 0 ] && [ -s "$times" ]'
stats() {  # intervals between graphics presents in [from, to) seconds: count, median, p95, max (ms)
  tr -d '\r' <"$times" | awk -v from="$1" -v to="$2" '$2 == "g" { if (n++ && $1 >= from && $1 < to) print ($1 - last) * 1000; last = $1 }' |
    sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%d %.2f %.2f %.2f", NR, v[int((NR + 1) / 2)], v[int(NR * 0.95 + 0.5)], v[NR] }'
}
read -r pn pmed p95 pmax <<<"$(stats 0.1 0.9)"
read -r sn smed s95 smax <<<"$(stats 1.5 3.5)"
read -r hn hmed h95 hmax <<<"$(stats 5 6.6)"
echo "frame times: painting $pn presents, median $pmed ms, p95 $p95, max $pmax (a frame is 16.68 ms);" \
  "scrolling $sn presents, median $smed ms, p95 $s95, max $smax (a step is 100.10 ms);" \
  "held in the move loop $hn presents, median $hmed ms, p95 $h95, max $hmax"
check "painting presents a frame apart (median $pmed ms)" \
  '[ -n "$pmed" ] && [ "$(echo "$pmed > 15.7 && $pmed < 17.7" | bc)" = 1 ]'
check "scrolling presents a step apart (median $smed ms, max $smax)" \
  '[ -n "$smed" ] && [ "$(echo "$smed > 99 && $smed < 101.2 && $smax < 130" | bc)" = 1 ]'
if [ "$held" = 3 ]; then
  echo "NOTE: Wine $winemajor's move loop did not hold, so the frame times while held are left out"
else
  check "and so while held (median $hmed ms, max $hmax)" \
    '[ "$held" = 0 ] && [ -n "$hmed" ] && [ "$(echo "$hmed > 99 && $hmed < 101.2 && $hmax < 130" | bc)" = 1 ]'
fi

}

part_console() {
mkdir -p "$work/show" && cp "$sample" "$work/show/af-zirud.000"
# --- Started from a console (cmd on a terminal: Wine's console shows on
# it): the window closes at the key and the credits go to that console in
# dark grey. Wine's terminal console sends each cell it is given again when
# its colour follows, so the text shows with its letters doubled.
typescript="$work/console.txt"
cp "$exe" "$work/show/"
(cd "$work/show" && exec script -qfec "wine cmd /c af-zirud.exe" "$typescript" </dev/null >/dev/null 2>&1) &
pid=$!
track "$pid"
findwindow
sleep 1
# Wine drops the first key or two sent to a window started so (it is busy
# giving it the focus): a key again until the window goes, three at most.
keys=0
for _ in 1 2 3; do
  key a
  keys=$((keys + 1))
  waitfor "$pid" 1
  [ "$status" = running ] || break
done
text=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$typescript" | tr -d '\r' | tr -s 'A-Za-z:[] ')
check "from a console a key ($keys sent) closes the window, ends with status 0 ($status) and the credits are on the console" \
  '[ "$status" = 0 ] && grep -q "Artwork: Nova R \[eLM\]" <<<"$text" && grep -q "Coding: Zorv \[Drem\]" <<<"$text"'
check "in dark grey (bright black, SGR 90)" 'grep -q $'"'"'\x1b\[90m'"'"' "$typescript"'
rm -f "$work/show/af-zirud.exe"

}

part_breaks() {
# --- A picture that paints for 20 s (runs of 63 pixels, far more than the
# screen holds): a key waits for the painting's end, a break of each kind
# ends the run at once with no credits. Wine tells a program with no
# console of no SIGINT (it has no console to raise Ctrl+C on), so SIGTERM
# stands for the signals here; tests/e2e has them all natively.
mkdir "$work/long"
{ head -c 128 /dev/zero; printf '\xff\x04%.0s' $(seq 100000); } >"$work/long/af-zirud.000"
for how in ctrl+c ctrl+Break close TERM; do
  start "$work/long" "$exe"
  sleep 1
  key Return
  sleep 0.5
  check "a key during a long painting waits for its end ($how next)" '[ -n "$window" ] && kill -0 $pid 2>/dev/null'
  t0=$(now)
  case "$how" in
    close) "$closewindow" "$window" ;;
    TERM) kill -TERM "$pid" ;;
    *) key "$how" ;;
  esac
  waitfor "$pid" 5
  took=$(since "$t0")
  want=130
  [ "$how" = TERM ] && want=143
  # Wine's X11 driver waits up to 2 s for a window it takes down to be
  # withdrawn, which no window manager answers on this bare X server: "at
  # once" is within 3 s here, against the painting's 20.
  check "$how during a long painting ends it at once with status $want and no credits (status $status in ${took}s)" \
    '[ "$status" = "$want" ] && [ "$(echo "$took < 3" | bc)" = 1 ] && [ ! -s "$work/long/out" ]'
  # One that went on is ended, so that the next case finds its own window by the title.
  if [ "$status" = running ]; then
    kill -TERM "$pid"
    waitfor "$pid" 5
  fi
done

# --- A folder where the picture should be: Windows refuses to open it as
# access denied, and the reason told is that it is a folder.
mkdir -p "$work/folder/af-zirud.000"
start "$work/folder" "$exe"
sleep 0.5
key Return
sleep 0.5
key Return
waitfor "$pid" 5
check "a folder named af-zirud.000: status 1, and standard error says it is a folder (status $status)" \
  '[ "$status" = 1 ] && grep -qx "af-zirud: cannot open the picture file \"af-zirud.000\": Is a directory" <(tr -d "\r" <"$work/folder/err")'
}

case "$part" in
  prefix | show | held | console | breaks) "part_$part" ;;
  *) echo "wine.sh: no part named $part" >&2; exit 2 ;;
esac
"$wineserver" -k 2>/dev/null
summary "wine $part"
