#!/usr/bin/env bash
# Print Screen in the real window under Xvfb: the screen as shown lands as a
# PNG in the pictures folder of a scratch home, the show goes on, and a key
# still ends it.
#   printscreen.sh AF-ZIRUD AF-ZIRUD-PICTURE SAMPLE WITHPTY
# The show gets a terminal on standard input (WITHPTY), so that one key ends it.
set -uo pipefail
show="$(realpath "$1")" tool="$(realpath "$2")" sample="$(realpath "$3")" withpty="$(realpath "$4")"
. "$(dirname "$0")/../lib/harness.sh"
harness_init
needs identify convert compare
startxvfb
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

home="$work/home"
mkdir -p "$home/.config" "$home/Shots" "$home/Pictures" "$work/show"
echo 'XDG_PICTURES_DIR="$HOME/Shots"' >"$home/.config/user-dirs.dirs"
cp "$sample" "$work/show/af-zirud.000"
showerr="$work/show/err"
(cd "$work/show" && HOME="$home" XDG_CONFIG_HOME="" exec "$withpty" "$show" >out 2>err) &
pid=$!
track "$pid"
window=$(windowof "$pid" 10)
check "the window appears" '[ -n "$window" ]'
# Keys go through XTEST to the focused window, as a keyboard's would.
xdotool windowfocus --sync "$window"
sleep 2  # the painting takes a second of real time

shots() { ls "$home/Shots" 2>/dev/null | grep -c '^af-zirud-[0-9]\{8\}-[0-9]\{6\}\(-[0-9]*\)\?\.png$'; }
# The line comes once the file is whole.
saved() { grep -c "screen saved to" "$showerr"; }
xdotool key Print
for _ in $(seq 100); do [ "$(saved)" -ge 1 ] && break; sleep 0.05; done
check "Print Screen writes a PNG in the configured pictures folder" '[ "$(shots)" -eq 1 ]'
shot="$home/Shots/$(ls "$home/Shots" | head -n1)"
check "and says where on standard error" 'grep -qF "af-zirud: screen saved to $shot" "$showerr"'
check "a 640x480 picture of 16 colours in a 4-bit palette" \
  '[ "$(identify -format "%w %h %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]" "$shot")" = "640 480 4 3" ]'
"$tool" render "$sample" "$work/render.png"
convert "$shot" -crop 640x456+0+0 +repage "$work/shot-top.png"
convert "$work/render.png" -crop 640x456+0+0 +repage "$work/render-top.png"
check "showing the painted picture exactly" 'same "$work/shot-top.png" "$work/render-top.png"'
check "the show goes on: Print Screen is no keystroke" 'sleep 0.5; kill -0 "$pid" 2>/dev/null'
check "nothing else went to the pictures folder or home" \
  '[ -z "$(ls "$home/Pictures")" ] && [ "$(ls "$home" | tr "\n" " ")" = "Pictures Shots " ]'

xdotool key Print
for _ in $(seq 100); do [ "$(saved)" -ge 2 ] && break; sleep 0.05; done
check "a second press saves a second picture" '[ "$(shots)" -eq 2 ]'

xdotool key space
waitfor "$pid" 5
check "a key still ends the show with status 0" '[ "$status" = 0 ]'

# With no terminal the text screen stays in the window after the show:
# Print Screen saves it as it stands on the 4:3 screen, the credits in dark
# grey, in the graphics' 640x480.
(cd "$work/show" && HOME="$home" XDG_CONFIG_HOME="" exec "$show" </dev/null >out 2>err) &
pid=$!
track "$pid"
window=$(windowof "$pid" 10)
xdotool windowfocus --sync "$window"
sleep 1.2
xdotool key space
sleep 0.5
xdotool key Print
for _ in $(seq 100); do [ "$(saved)" -ge 1 ] && break; sleep 0.05; done
text="$home/Shots/$(ls -t "$home/Shots" | head -n1)"
check "on the text screen Print Screen saves a 640x480 picture" \
  '[ "$(saved)" -eq 1 ] && [ "$(identify -format "%w %h" "$text")" = "640 480" ]'
check "of the credits in dark grey on black" '[ "$(colours "$text" 640x40+0+0)" = "#000000 #555555 " ]'
check "and the text screen stays until a key" 'kill -0 "$pid" 2>/dev/null'
xdotool key space
waitfor "$pid" 5
check "which ends it with the run's status 0" '[ "$status" = 0 ]'

# A pictures folder the user may not write to: one line says why, and the
# show goes on. Run as another user, since root may write anywhere.
usershow="$(foruser "$show")"
home2="$work/home2"
mkdir -p "$home2/Pictures" "$work/show2"
cp "$sample" "$work/show2/af-zirud.000"
chmod -R a+rX "$work/show2" "$home2"
# The user's own runtime folder, as a login session gives one (SDL warns on
# standard error without it).
runtime2="$work/runtime2"
mkdir -p "$runtime2" && chown 65534:65534 "$runtime2" && chmod 700 "$runtime2"
showerr="$work/show2/err"
(cd "$work/show2" && HOME="$home2" XDG_CONFIG_HOME="" XDG_RUNTIME_DIR="$runtime2" exec "$withpty" \
  setpriv --reuid=65534 --regid=65534 --clear-groups "$usershow" >out 2>err) &
pid=$!
track "$pid"
window=$(windowof "$pid" 10)
check "the window appears for another user" '[ -n "$window" ]'
xdotool windowfocus --sync "$window"
sleep 1
xdotool key Print
for _ in $(seq 100); do grep -q "cannot save" "$showerr" && break; sleep 0.05; done
check "a folder it may not write to: one line says why" \
  '[ "$(grep -c . "$showerr")" -eq 1 ] && grep -q "^af-zirud: cannot save the screen to $home2/Pictures/af-zirud-.*\.png: Permission denied$" "$showerr"'
check "nothing was written there" '[ -z "$(ls "$home2/Pictures")" ]'
check "and the show goes on" 'sleep 0.5; kill -0 "$pid" 2>/dev/null'
xdotool key space
waitfor "$pid" 5
check "a key ends it with status 0" '[ "$status" = 0 ]'

summary printscreen
