#!/usr/bin/env bash
# The maker against the picture tool: for each case of the table (photos in
# PNG, GIF, BMP and JPEG, every text-mode art format, dithering, a font, a row) the
# tool makes the picture, the page folder and the one-file page, and the
# maker, in headless Chromium and in firefox-esr, must make the same bytes.
#   maker.sh AF-ZIRUD-PICTURE MAKEFIXTURES MAKERDIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="$(realpath "$1")" makefixtures="$(realpath "$2")" maker="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir in

# Photos: ffmpeg's test pattern of every colour and shade, opaque, in each
# format; the GIF through its own 256-colour palette.
ffmpeg -loglevel error -f lavfi -i testsrc2=size=400x300 -frames:v 1 in/photo.png
ffmpeg -loglevel error -i in/photo.png -pix_fmt bgr24 in/photo.bmp
ffmpeg -loglevel error -i in/photo.png -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" in/photo.gif
# JPEG as a phone's camera writes it (12 megapixels, whole as the tool reads
# one of that size) and a small one.
ffmpeg -loglevel error -f lavfi -i testsrc2=size=4000x3000 -frames:v 1 -q:v 3 in/camera.jpg
ffmpeg -loglevel error -f lavfi -i testsrc2=size=800x600 -frames:v 1 -q:v 5 in/small.jpg
# A portrait photo, taller than wide: centred with black at its sides.
ffmpeg -loglevel error -f lavfi -i testsrc2=size=200x500 -frames:v 1 in/tall.png
"$makefixtures" in >/dev/null
node "$here/makerfixtures.js" in

# NAME FILE [OPTIONS]: what the maker is handed and the tool is told.
cat >cases.txt <<'CASES'
png photo.png
png-dither photo.png --dither
gif photo.gif
bmp photo.bmp
jpeg camera.jpg
jpeg-dither small.jpg --dither
portrait tall.png
ansi pairs.ans
ansi-ice ice.ans
ansi-9dot spacing9.ans
ansi-row tall.ans --row 40
ansi-font pairs.ans --font topaz
ansi-sauce-font topaz1.ans
text tall.txt --row 70
vga50 vga50.ans --row 5
pcboard tall.pcb --row 40
binary comment.bin
binary-wide wide.bin
xbin art.xb
xbin-font nofont8.xb --row 5
artworx art.adf
icedraw tall.idf --row 40
tundra tall.tnd --row 40
format-by-choice pairs.dat --format ans
titled photo.png --title Amber-Falcon
CASES
cp in/pairs.ans in/pairs.dat
while read -r name file options; do
  mkdir -p "expected/$name"
  # shellcheck disable=SC2086 # the options are words; make takes no --title
  "$tool" make ${options/--title */} "in/$file" "expected/$name/af-zirud.000" 2>"expected/$name/notes"
  "$tool" page $options "in/$file" "expected/$name/page" 2>/dev/null
  "$tool" page --single $options "in/$file" "expected/$name/single.html" 2>/dev/null
done <cases.txt

status=0
node "$here/maker.test.js" chromium "$maker" "$work" || status=1
node "$here/maker.test.js" firefox "$maker" "$work" || status=1
exit $status
