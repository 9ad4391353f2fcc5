#!/usr/bin/env bash
# Picture files against PCX programs nobody here wrote, both ways:
#  - netpbm writes a PCX in the standard 16-colour order; the show's render
#    must give the very pixels netpbm's own reader gives;
#  - ImageMagick reads what `af-zirud-picture make` writes with the colours
#    of the show's render.
#   interop.sh AF-ZIRUD-PICTURE SAMPLE-PNG
set -uo pipefail
. "$(dirname "$0")/lib/harness.sh" && needs /usr/bin/convert compare pcxtoppm ppmtopcx
tool="$(realpath "$1")" golden="$(realpath "$2")"
convert=/usr/bin/convert
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); echo "PASS: $1"; else failed=$((failed + 1)); echo "FAIL: $1"; fi; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# netpbm's built-in standard palette has the same index order as the VGA's,
# but colour 6 is dark yellow (AAAA00) where the VGA shows brown (AA5500):
# pictures go to netpbm with that one colour swapped, and come back likewise.
tonetpbm() { "$convert" "$1" -fill '#AAAA00' -opaque '#AA5500' "$2"; }
fromnetpbm() { "$convert" "$1" -fill '#AA5500' -opaque '#AAAA00' "$2"; }

# Test images: the sample (already in the 16 colours), and a photo-like
# gradient that has to be mapped and dithered.
tonetpbm "$golden" sample.ppm
"$convert" -size 800x500 gradient:'#ff8000-#0040c0' -swirl 90 gradient.png

# netpbm -> af-zirud
ppmtopcx -8bit -stdpalette sample.ppm >netpbm.pcx 2>/dev/null
"$tool" render netpbm.pcx netpbm-ours.png
pcxtoppm netpbm.pcx 2>/dev/null >netpbm-theirs.ppm
fromnetpbm netpbm-theirs.ppm netpbm-theirs.png
check "netpbm's PCX renders to the pixels netpbm reads back" 'same netpbm-ours.png netpbm-theirs.png'
check "and to the sample itself" 'same netpbm-ours.png "$golden"'
check "the checker passes netpbm's file" '"$tool" check netpbm.pcx >/dev/null'

# af-zirud -> ImageMagick and netpbm
for dither in "" --dither; do
  for input in "$golden" gradient.png; do
    name="$(basename "$input" .png)${dither}"
    "$tool" make $dither "$input" "$name.000"
    "$tool" render "$name.000" "$name-ours.png"
    "$convert" "pcx:$name.000" "$name-magick.png"
    check "ImageMagick reads $name as the show renders it" 'same "$name-ours.png" "$name-magick.png"'
    # The file's own palette block holds brown, so netpbm reads it as brown.
    pcxtoppm "$name.000" 2>/dev/null >"$name-netpbm.ppm"
    check "netpbm reads $name as the show renders it" 'same "$name-ours.png" "$name-netpbm.ppm"'
    check "the checker passes $name" '"$tool" check "$name.000" >/dev/null'
  done
done
check "a picture of the 16 colours comes back unchanged" 'same sample-ours.png "$golden"'

# The command line behaves as command-line tools do.
check "--version" '"$tool" --version | grep -q "^af-zirud-picture [0-9]"'
check "--help" '"$tool" --help | grep -q "^Usage:"'
check "an unreadable input names the file and fails" \
  '! "$tool" make nosuch.png out.000 2>err.txt && grep -q "^af-zirud-picture: nosuch.png: " err.txt && [ ! -e out.000 ]'
# Root writes anywhere, so these run as a user who may not write the folder
# (and may write the other one, which shows the refusal is the folder's).
asuser() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
usertool="$(foruser "$tool")" usergolden="$(foruser "$golden")"
mkdir readonly writable && chmod 755 readonly && chmod 777 writable
for command in "make $usergolden" "render netpbm.pcx"; do
  check "${command%% *} into a folder the user may not write fails and leaves nothing" \
    '! asuser "$usertool" $command readonly/out 2>err.txt && grep -q "^af-zirud-picture: readonly/out: .*Permission denied" err.txt && [ -z "$(ls -A readonly)" ]'
  check "${command%% *} into one the user may write works" \
    'asuser "$usertool" $command "writable/${command%% *}.out" && [ -s "writable/${command%% *}.out" ]'
done
check "a bad picture fails the check" \
  'head -c 300 "$golden" >bad.000; ! "$tool" check bad.000 >/dev/null'

echo "interop: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
