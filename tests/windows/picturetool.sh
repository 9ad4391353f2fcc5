#!/usr/bin/env bash
# The picture tool on Windows (af-zirud-picture.exe) under Wine, against the
# Linux tool: the same bytes for every command and input, UTF-16 and long
# names, files replaced as Windows users expect (kept on failure, attributes
# kept, read-only and held-open files refused in one line), a page folder
# written whole, a planted link left alone, `-` to standard output and a
# photo dropped on the program.
#   picturetool.sh OUTDIR AF-ZIRUD-PICTURE MAKEFIXTURES
# OUTDIR holds af-zirud-picture.exe and af-zirud-holdopen.exe (windows.sh);
# MAKEFIXTURES writes the text-mode art fixtures (tests/ansi/makefixtures).
set -uo pipefail
exe="$(realpath "$1")/af-zirud-picture.exe" holdopen="$(realpath "$1")/af-zirud-holdopen.exe"
tool="$(realpath "$2")" makefixtures="$(realpath "$3")"
. "$(dirname "$0")/../lib/harness.sh"
# Without Wine there is nothing to run the program on: skipped (77), saying so.
command -v wine >/dev/null || { echo "SKIP: Wine is not installed (./test.sh installs it)"; exit 77; }
needs python3 /usr/bin/convert /usr/bin/compare x86_64-w64-mingw32-objdump strings
convert=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
harness_init
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 120 wine wineboot -i >"$work/wineboot.log" 2>&1
check "a Wine prefix is made" '[ -d "$WINEPREFIX/drive_c/windows" ]'

# One program with no DLL of its own, its version and manifest inside.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
check "the program imports only Windows' own DLLs (${imports})" \
  '[ "$imports" = "ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL " ]'
version=$("$tool" --version | sed -n '1s/^af-zirud-picture //p')
check "the program carries its version (af-zirud-picture.exe, $version) and its long-path manifest" \
  '[ -n "$version" ] && strings -el "$exe" | grep -qx af-zirud-picture.exe && strings -el "$exe" | grep -qxF "$version" &&
   grep -q "<longPathAware" "$exe"'

# Both tools run in the one folder, on names relative to it (Wine gives a
# Windows program its Unix folder as Z:\...); `win` and `lin` leave their
# status in $status, their standard error (CR LF made LF) in $work/err.
cd "$work" || exit 1
win() { timeout 120 wine "$exe" "$@" 2>"$work/err.raw"; status=$?; tr -d '\r' <"$work/err.raw" >"$work/err"; }
lin() { timeout 120 "$tool" "$@" 2>"$work/err"; status=$?; }
showerr="$work/err"
same() { cmp -s "$1" "$2"; }

# --- The inputs: photos of each kind the Linux tool reads, and the art.
mkdir -p in
$convert -size 320x200 gradient:red-blue in/gradient.png
$convert -size 300x240 plasma:fractal -seed 7 -depth 16 in/deep.png
$convert -size 200x150 xc:none -fill '#3a7' -draw 'circle 100,75 100,20' in/alpha.png
$convert in/gradient.png in/gradient.gif
$convert in/gradient.png -type truecolor BMP3:in/gradient.bmp
$convert in/deep.png -depth 8 -quality 90 in/photo.jpg
# The photo with an EXIF orientation of 2 to 8: its APP1 segment written
# after the JPEG's start, as a camera writes it.
exifturned() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
src, dst, orientation = sys.argv[1], sys.argv[2], int(sys.argv[3])
jpeg = open(src, "rb").read()
tiff = b"II*\0" + struct.pack("<IH", 8, 1) + struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack("<I", 0)
body = b"Exif\0\0" + tiff
open(dst, "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body + jpeg[2:])
PY
}
for orientation in 2 3 4 5 6 7 8; do exifturned in/photo.jpg "in/turned$orientation.jpg" "$orientation"; done
$convert in/photo.jpg -colorspace CMYK in/cmyk.jpg
$convert in/deep.png -depth 8 -compress lzw in/photo.tiff
# A colour profile embedded (Wine's own sRGB one): neither tool applies it.
$convert in/gradient.png -profile "$WINEPREFIX/drive_c/windows/system32/spool/drivers/color/srgb color space profile.icm" \
  in/profiled.png
"$makefixtures" in >"$work/art.list"
# Hostile photos: a PNG header that declares 40000x40000 pixels (6.4 GB as
# RGBA, refused before any is decoded) and an empty file.
python3 - in/huge.png <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
ihdr = struct.pack(">IIBBBBB", 40000, 40000, 8, 6, 0, 0, 0)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))
PY
: >in/empty.png
# The same bytes for every lossless format, up to the size decoded whole; a
# JPEG is decoded by Windows' own decoder (WIC), whose rounding differs from
# libjpeg-turbo's by a step here and there, and a larger photo is scaled by
# each system its own way, so these are held to their Linux pictures within
# a bound: no more than 1 % of the screen's pixels another colour (a photo
# turned the wrong way, or its colours wrong, differs in most of them).
exact="gradient.png deep.png alpha.png gradient.gif gradient.bmp photo.tiff profiled.png huge.png empty.png"
jpegs="photo.jpg turned2.jpg turned3.jpg turned4.jpg turned5.jpg turned6.jpg turned7.jpg turned8.jpg cmyk.jpg"

# make, each input as it is and the art at its row: the picture files, or
# the same words and status where the input makes none.
while read -r name row _; do arts+=("$name:$row"); done <"$work/art.list"
for photo in $exact; do arts+=("$photo:0"); done
differing=""
for entry in "${arts[@]}"; do
  name="${entry%%:*}" row="${entry##*:}"
  options=()
  [ "$row" != 0 ] && options=(--row "$row")
  lin make "${options[@]}" "in/$name" "lin-$name.000"; linstatus=$status; cp err lin.err
  win make "${options[@]}" "in/$name" "win-$name.000"
  if [ "$status" != "$linstatus" ]; then differing+=" $name(status)"
  elif [ "$status" = 0 ] && ! same "lin-$name.000" "win-$name.000"; then differing+=" $name"
  elif ! same lin.err err; then differing+=" $name(words)"; fi
done
check "make: every lossless photo and every art fixture gives the Linux tool's picture or words, byte for byte (differing:${differing:- none})" \
  '[ -z "$differing" ]'
# Pixels of two pictures that differ, through the Linux tool's render.
pixelsapart() {
  "$tool" render "$1" "$work/apart1.png" 2>/dev/null && "$tool" render "$2" "$work/apart2.png" 2>/dev/null &&
    /usr/bin/compare -metric AE "$work/apart1.png" "$work/apart2.png" null: 2>&1 >/dev/null
}
# Past the full-size bound (24 megapixels) both decode at a quarter here,
# each scaling its own way.
$convert -size 6000x4500 gradient:red-blue in/large.png
jpegs+=" large.png"
for name in $jpegs; do
  lin make "in/$name" "lin-$name.000"; win make "in/$name" "win-$name.000"
  apart=$(pixelsapart "lin-$name.000" "win-$name.000")
  check "make $name: upright and in its colours, $apart of 307200 pixels apart from Linux's (at most 3072)" \
    '[ "$status" = 0 ] && [ -n "$apart" ] && [ "${apart%%.*}" -le 3072 ]'
done

# make's options, render, check, record and page, each against Linux.
lin make --dither in/deep.png lin-dither.000; win make --dither in/deep.png win-dither.000
check "make --dither: the same picture" 'same lin-dither.000 win-dither.000'
lin make --font topaz500 in/pairs.ans lin-font.000; win make --font topaz500 in/pairs.ans win-font.000
check "make --font: the same picture" 'same lin-font.000 win-font.000'
cp in/pairs.ans in/pairs.art
lin make --format ans in/pairs.art lin-format.000; win make --format ans in/pairs.art win-format.000
check "make --format: the same picture" 'same lin-format.000 win-format.000'
lin render lin-deep.png.000 lin-render.png; win render lin-deep.png.000 win-render.png
check "render: the same PNG" 'same lin-render.png win-render.png'
for picture in lin-deep.png.000 lin-tall.ans.000 in/truncated.xb; do
  lin check "$picture" >lin-check.out; linstatus=$status
  win check "$picture" >win-check.out
  check "check $picture: the same report and status ($status)" \
    '[ "$status" = "$linstatus" ] && same lin-check.out win-check.out'
done
lin record --seconds 4 lin-deep.png.000 lin.gif; win record --seconds 4 lin-deep.png.000 win.gif
check "record: the same GIF" 'same lin.gif win.gif'
lin page lin-gradient.png.000 lin-page; win page lin-gradient.png.000 win-page
check "page: the same folder, file for file" 'diff -r lin-page win-page >/dev/null'
lin page --dither in/deep.png lin-made; win page --dither in/deep.png win-made
check "page with make's options: the same folder" 'diff -r lin-made win-made >/dev/null'
lin page --single --url https://example.org/af lin-gradient.png.000 lin.html
win page --single --url https://example.org/af lin-gradient.png.000 win.html
check "page --single --url: the same HTML" 'same lin.html win.html'

# What the tool says and its status, where nothing differs between systems.
for args in "--help" "make" "make --row x in/pairs.ans out.000" "frobnicate" \
            "make in/missing.png out.000" "render in/missing.000 out.png"; do
  lin $args >lin.said; linstatus=$status; cp err lin.err
  win $args >win.said
  check "af-zirud-picture $args: the Linux tool's words and status ($linstatus)" \
    '[ "$status" = "$linstatus" ] && same lin.said win.said && same lin.err err'
done
# The one line that may differ: the libansilove each was built with (the
# system's on Linux, 1.4 on Debian 13; the pinned source's in the exe).
lin --version | sed '/^built with libansilove /d' >lin.said; win --version >win.full
sed '/^built with libansilove /d' win.full >win.said
check "af-zirud-picture --version: the Linux tool's version, and the libansilove it was built with" \
  'same lin.said win.said && grep -qx "built with libansilove [0-9][0-9.]*" win.full'

# --- Standard output, in binary (no CR before a LF byte).
lin make in/gradient.png - >lin-stdout.000; win make in/gradient.png - >win-stdout.000
check "make to -: the picture on standard output" 'same lin-stdout.000 win-stdout.000'
lin render lin-gradient.png.000 - >lin-stdout.png; win render lin-gradient.png.000 - >win-stdout.png
check "render to -: the PNG on standard output" 'same lin-stdout.png win-stdout.png'
lin record --seconds 1 lin-gradient.png.000 - >lin.y4m; win record --seconds 1 lin-gradient.png.000 - >win.y4m
check "record to -: the YUV4MPEG2 stream on standard output" 'same lin.y4m win.y4m'

# --- UTF-16 names, in a folder past Windows' 260 characters.
deep="deep"
for part in 1 2 3 4 5 6; do deep+="/folder-$part-with-a-name-long-enough-to-pass-the-old-limit"; done
mkdir -p "$deep"
cp in/gradient.png "$deep/Ærø 写真.png"
win make "$deep/Ærø 写真.png" "$deep/Ærø 写真.000"
check "a photo named Ærø 写真 in a folder of $(( ${#work} + ${#deep} )) characters is made" \
  '[ "$status" = 0 ] && same "$deep/Ærø 写真.000" lin-gradient.png.000'
win make "in/nowhere 写真.png" out.000
check "a missing photo's UTF-16 name comes out as UTF-8 in its message" \
  'grep -qx "af-zirud-picture: in/nowhere 写真.png: No such file or directory" err'

# --- Replacing: kept on failure, attributes kept, read-only refused.
cp lin-alpha.png.000 kept.000
win make in/empty-missing.png kept.000
check "a failed make leaves the file it would replace as it was" 'same kept.000 lin-alpha.png.000'
wine cmd /c attrib +h kept.000 >/dev/null 2>&1
win make in/gradient.png kept.000
attributes=$(wine cmd /c attrib kept.000 2>/dev/null | tr -d '\r')
check "a replaced hidden file is replaced and stays hidden" \
  'same kept.000 lin-gradient.png.000 && [[ "$attributes" == *H*kept.000 ]]'
cp lin-alpha.png.000 readonly.000
wine cmd /c attrib +r readonly.000 >/dev/null 2>&1
win make in/gradient.png readonly.000
check "a read-only file is not replaced, in one clear line, status 2" \
  '[ "$status" = 2 ] && same readonly.000 lin-alpha.png.000 && [ "$(wc -l <err)" = 1 ] && grep -q "read-only" err'
cp lin-alpha.png.000 linked.000
ln -s linked.000 link.000
win make in/gradient.png link.000
check "make to a symbolic link replaces the file it names, as on Linux; the link stays" \
  '[ "$status" = 0 ] && [ -L link.000 ] && same linked.000 lin-gradient.png.000'
check "no temporary is left beside the files" '[ -z "$(find . -maxdepth 1 -name ".afz*")" ]'

# --- A file held open by another program (a viewer): one clear line.
cp lin-alpha.png.000 viewed.000
mkfifo viewer.in viewer.out
wine "$holdopen" viewed.000 <viewer.in >viewer.out 2>/dev/null &
viewer=$!
track "$viewer"
exec 7>viewer.in
read -r held <viewer.out
held="${held%$'\r'}"
win make in/gradient.png viewed.000
check "a file a viewer holds open is not replaced, in one clear line, status 2" \
  '[ "$held" = held ] && [ "$status" = 2 ] && same viewed.000 lin-alpha.png.000 && [ "$(wc -l <err)" = 1 ] &&
   grep -q "another program has it open" err'
exec 7>&-
wait "$viewer"

# --- The page folder: written whole, a planted link left alone.
mkdir -p whole decoys
win page lin-alpha.png.000 whole
cp -r whole whole.before
wine cmd /c attrib +r 'whole\favicon.svg' >/dev/null 2>&1
win page lin-gradient.png.000 whole
check "a page that cannot replace one of its files changes none of them" \
  '[ "$status" = 2 ] && diff -r whole whole.before >/dev/null && [ -z "$(find whole -name ".afz*")" ]'
mkdir -p planted
echo "a decoy, not the page's" >decoys/favicon.svg
ln -s ../decoys/favicon.svg planted/favicon.svg
win page lin-gradient.png.000 planted
check "a link planted at a page name is replaced itself; what it points at stays" \
  '[ "$status" = 0 ] && [ "$(cat decoys/favicon.svg)" = "a decoy, not the page'"'"'s" ] && [ ! -L planted/favicon.svg ] &&
   same planted/favicon.svg lin-page/favicon.svg && [ "$(ls decoys)" = favicon.svg ]'

# --- A photo dropped on the program: af-zirud.000 beside it, and where.
mkdir -p dropped
cp in/deep.png "dropped/Ærø.png"
printf '\n' >enter
win "dropped/Ærø.png" <enter
check "a dropped photo is made into af-zirud.000 beside it, and the tool says where" \
  '[ "$status" = 0 ] && same dropped/af-zirud.000 lin-deep.png.000 && grep -q "made .*dropped\\\\af-zirud.000" err'

# The prefix's own server, which would outlive the test by a few seconds.
/usr/lib/wine/wineserver -k 2>/dev/null
summary windows-picture
