#!/usr/bin/env bash
# `af-zirud-picture record` as a user runs it: outputs by their extension, bad
# pictures, endless picture sources, and the files opened by programs nobody
# here wrote (ImageMagick, ffmpeg).
#   record.sh AF-ZIRUD-PICTURE SAMPLE-PICTURE
set -uo pipefail
tool="$(realpath "$1")" sample="$(realpath "$2")"
. "$(dirname "$0")/../lib/harness.sh"
harness_init
needs ffmpeg ffprobe identify convert compare
cd "$work"
showerr="$work/stderr"
run() { "$tool" record "$@" 2>"$showerr"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# Outputs that are not a format record writes: status 2, a message naming the
# formats, nothing written.
for output in show.mp4 show.png show noextension.gi; do
  run "$sample" "$output"
  check "$output: status 2" '[ $? -eq 2 ]'
  check "$output: the message names the formats" 'grep -q "\.gif.*\.y4m.*-" "$showerr"'
  check "$output: nothing written" '[ ! -e "$output" ] && [ -z "$(ls -A | grep -v stderr)" ]'
done

# Pictures that cannot be read: an error naming the picture, no output file,
# and an older output left as it was.
echo old >kept.gif
mkdir folder
cp "$sample" locked.000 && chmod 000 locked.000
usertool="$(foruser "$tool")"
for picture in missing.000 folder locked.000; do
  if [ "$picture" = locked.000 ]; then  # unreadable to anyone but root
    setpriv --reuid=65534 --regid=65534 --clear-groups "$usertool" record "$picture" - 2>"$showerr" >out.y4m
  else
    run "$picture" - >out.y4m
  fi
  check "$picture: non-zero status" '[ $? -ne 0 ]'
  check "$picture: the message names it" 'grep -q "$picture" "$showerr"'
  check "$picture: nothing on standard output" '[ ! -s out.y4m ]'
  [ "$picture" = locked.000 ] && continue
  run "$picture" kept.gif
  check "$picture: an older GIF is kept" '[ "$(cat kept.gif)" = old ] && [ -z "$(ls -A | grep "^\.afz")" ]'
done

# A FIFO holding the sample records as the file does; an endless one is cut
# at --seconds, and its writer is left to its broken pipe.
run "$sample" file.gif
check "the sample records to a GIF" '[ $? -eq 0 ] && [ -s file.gif ]'
mkfifo fifo
cat "$sample" >fifo &
writer=$!
track "$writer"
run fifo fifo.gif
check "a FIFO records as the file does" 'cmp -s file.gif fifo.gif'
wait "$writer" 2>/dev/null
cat /dev/zero >fifo &
writer=$!
track "$writer"
run --seconds 3 fifo endless.gif
check "an endless FIFO is cut at --seconds" '[ $? -eq 0 ] && [ -s endless.gif ]'
length=$(identify -format "%T+" endless.gif | sed 's/+$/\n/' | bc)
check "the cut GIF lasts 3 s" '[ "$length" = 300 ]'
waitfor "$writer" 5
check "the FIFO's writer ended with the reader gone" '[ "$status" != running ]'
# An endless device: the scratch folder's own zero node.
mknod zero c 1 5
run --seconds 2 zero zero.y4m
header="YUV4MPEG2 W640 H480 F60000:1001 Ip A1:1 C444 XCOLORRANGE=LIMITED"
check "an endless zero device is cut at --seconds: 120 frames" \
  '[ "$(stat -c %s zero.y4m)" -eq $(( ${#header} + 1 + 120 * (6 + 3 * 640 * 480) )) ]'

# A FIFO whose writer falls silent after the header: the recording ends at
# its length in about as much real time, and says why in one line.
mkfifo silent
exec 7<>silent  # held open for writing
head -c 128 "$sample" >&7
started=$(now)
run --seconds 1 silent silent.gif
recorded=$? took=$(since "$started")
exec 7>&-
check "a silent FIFO ends at --seconds (status $recorded, ${took} s)" \
  '[ $recorded = 0 ] && [ "$(echo "$took < 10" | bc)" = 1 ] && [ "$(identify -format "%T+" silent.gif | sed "s/+$/\n/" | bc)" = 100 ]'
check "and says why in one line" '[ "$(wc -l <"$showerr")" = 1 ] && grep -q "silent: no more of the picture came" "$showerr"'
# One whose writer never writes at all gave the show nothing: no recording.
exec 7<>silent
run --seconds 1 silent never.gif
recorded=$?
exec 7>&-
check "a FIFO whose writer never writes is named as such, no recording (status $recorded)" \
  '[ $recorded = 2 ] && [ ! -e never.gif ] && [ "$(cat "$showerr")" = "af-zirud-picture: silent: a named pipe that nothing was written to" ]'

# --seconds past one cycle of the dedication (26.3 s) records that long.
run --seconds 40 "$sample" long.gif
length=$(identify -format "%T+" long.gif | sed 's/+$/\n/' | bc)
check "--seconds 40 records 40 s, past one cycle ($length cs)" '[ "$length" = 4001 ]'

# A GIF that cannot be written says why, as the video stream does. The device
# is the scratch folder's own node (made as root, as CI runs).
mknod full c 1 7 && ln -s full full.gif
run --seconds 1 "$sample" full.gif
check "a GIF write that fails names its reason, in one line" \
  '[ $? = 2 ] && [ "$(wc -l <"$showerr")" = 1 ] && grep -q "full.gif: writing the GIF: No space left on device" "$showerr" && [ -c full ]'

# ImageMagick: 16 colours, the display's, and the painted picture under the
# dedication as the render paints it.
"$tool" render "$sample" render.png
check "ImageMagick reads a frame for each change" '[ "$(identify file.gif | wc -l)" -gt 263 ]'
# The palette is in the order of how often each colour changes; sorted here.
colours=$(identify -verbose 'file.gif[0]' | sed -n '/Colormap:/,/Rendering/p' | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
check "its palette is the display's 16 colours" \
  '[ "$colours" = "#000000 #0000AA #00AA00 #00AAAA #555555 #5555FF #55FF55 #55FFFF #AA0000 #AA00AA #AA5500 #AAAAAA #FF5555 #FF55FF #FFFF55 #FFFFFF " ]'
convert file.gif -coalesce +adjoin frame-%03d.png
last=$(ls frame-*.png | tail -n1)
convert "$last" -crop 640x456+0+0 +repage top-gif.png
convert render.png -crop 640x456+0+0 +repage top-render.png
check "the last frame shows the painted picture above the dedication" 'same top-gif.png top-render.png'
run --loop "$sample" loop.gif
check "--loop loops forever" '[ "$(identify -verbose "loop.gif[0]" | grep -c "Iterations: 0")" -eq 1 ]'
check "the default plays once" '! identify -verbose "file.gif[0]" | grep -q Iterations'

# ffmpeg makes a video of the stream on standard output.
"$tool" record --seconds 2 "$sample" - 2>"$showerr" | ffmpeg -v error -i - -y show.mp4 2>>"$showerr"
statuses="${PIPESTATUS[*]}"
check "record - | ffmpeg makes a video" '[ "$statuses" = "0 0" ] && [ -s show.mp4 ]'
check "of 120 frames at 59.94 a second" \
  '[ "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames,r_frame_rate -of csv=p=0 show.mp4)" = "60000/1001,120" ]'
"$tool" record --seconds 1 "$sample" - >/dev/full 2>"$showerr"
check "a full standard output is an error" '[ $? -ne 0 ] && grep -q "standard output" "$showerr"'

summary record
