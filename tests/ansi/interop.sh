#!/usr/bin/env bash
# Text-mode art against Debian's ansilove program, which renders with the same
# libansilove: for each fixture, `ansilove -S -b 8` (SAUCE hints on, 8-pixel
# cells) draws the whole art; the screen's part of it must equal, pixel for
# pixel, what the show paints from the picture that `make` wrote (read back
# through the show's own decoder and VGA model by `render`).
#   interop.sh AF-ZIRUD-PICTURE MAKEFIXTURES SCREENCOMPARE
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib/harness.sh"
tool="$(realpath "$1")" makefixtures="$(realpath "$2")" screencompare="$(realpath "$3")"
harness_init
needs ansilove
cd "$work"
showerr="$work/stderr.txt"

"$makefixtures" . >fixtures.txt || { echo "makefixtures failed"; exit 1; }
while read -r name row peerlength cell bits peeroptions; do
  [ "$name" = truncated.xb ] && continue
  stem="${name%.*}-${name##*.}"
  peer="$name"
  if [ "$peerlength" -gt 0 ]; then
    # ansilove draws a SAUCE comment block as art: it gets the art alone.
    peer="peer-$name"
    head -c "$peerlength" "$name" >"$peer"
  fi
  # 9-dot art is drawn 9 dots a cell by both; the screen leaves out the ninth.
  # shellcheck disable=SC2086 # the options are words
  ansilove -q -S -b "$bits" $peeroptions -o "$stem-ansilove.png" "$peer" >/dev/null 2>&1
  "$tool" make --row "$row" "$name" "$stem.000" 2>"$showerr" && "$tool" render "$stem.000" "$stem.png" 2>>"$showerr"
  check "$name from row $row is ansilove's render, pixel for pixel" \
    '"$screencompare" "$stem.png" "$stem-ansilove.png" $((row * cell)) $bits >"$stem.diff" || { cat "$stem.diff"; false; }'
done <fixtures.txt

# Taller and wider art says what it shows.
"$tool" make --row 40 tall.ans tall.000 2>"$showerr"
check "tall art names its rows and the window" 'grep -qx "af-zirud-picture: tall.ans: 100 text rows; rows 40 to 69 are shown" "$showerr"'
"$tool" make wide.bin wide.000 2>"$showerr"
check "wide art says it is cut" 'grep -q "^af-zirud-picture: wide.bin: 1280 pixels wide.*the 80 columns at the left are shown$" "$showerr"'
"$tool" make --row 100 tall.ans past.000 2>"$showerr"
status=$?
check "a row past the art is refused" '[ "$status" -eq 2 ] && [ ! -e past.000 ] && grep -q "^af-zirud-picture: tall.ans: .*--row 100 is past them" "$showerr"'

# --row reaches the art's last row, however far down: 2,000,000 rows.
printf 'A\033[2000000;1H\033[1;37m\333' >far.ans
"$tool" make --row 1999999 far.ans far.000 2>"$showerr" && "$tool" render far.000 far.png
check "--row 1999999 shows the last of 2,000,000 rows" \
  'grep -qx "af-zirud-picture: far.ans: 2000000 text rows; row 1999999 is shown" "$showerr" &&
   "$screencompare" far.png "$(printf "\033[1;37m\333" >last.ans && ansilove -q -S -o last.png last.ans >/dev/null 2>&1; echo last.png)" 0 >/dev/null'

# Every number option takes plain decimals, and only those: each is refused
# in one line naming the option, nothing written.
for case in "make --row 0x10" "make --row +3" "make --row 1e1" "make --row 2147483648" \
  "record --seconds 0x10" "record --key 0x10" "record --seconds 1e1" "record --seconds inf"; do
  read -r command option value <<<"$case"
  inputs=(tall.ans number.000)
  [ "$command" = record ] && inputs=(tall.000 number.gif)
  rm -f number.*
  "$tool" "$command" "$option" "$value" "${inputs[@]}" 2>"$showerr"
  status=$?
  check "$case is refused in one line (status $status)" \
    '[ "$status" -eq 2 ] && [ ! -e "${inputs[1]}" ] && [ "$(wc -l <"$showerr")" -eq 1 ] && grep -q -- "$option" "$showerr"'
done

# The extension in any case, or --format where it says nothing.
cp pairs.ans PAIRS.ANS && cp pairs.ans pairs.txt
"$tool" make pairs.ans lower.000 && "$tool" make PAIRS.ANS upper.000 && "$tool" make --format ans pairs.txt named.000
check "the format by extension in any case, or by --format" 'cmp -s lower.000 upper.000 && cmp -s lower.000 named.000'

# A library error: one line naming the file and libansilove's reason, a
# non-zero status, and the old picture left as it was.
cp lower.000 kept.000 && cp lower.000 before.000
listed="$(ls -A)"
"$tool" make truncated.xb kept.000 2>"$showerr"
status=$?
check "a truncated XBin is refused" '[ "$status" -eq 2 ]'
check "with one line naming the file and the reason" \
  '[ "$(wc -l <"$showerr")" -eq 1 ] && grep -qx "af-zirud-picture: truncated.xb: an XBin cut inside its header" "$showerr"'
check "and the old picture as it was, nothing written beside it" 'cmp -s kept.000 before.000 && [ "$(ls -A)" = "$listed" ]'

check "art goes to standard output too" '"$tool" make pairs.ans - >stdout.000 && cmp -s stdout.000 lower.000'
"$tool" make --row 2 lower.000 photo.000 2>"$showerr"
status=$?
check "--row with an image is an error" '[ "$status" -eq 2 ] && [ ! -e photo.000 ] && grep -qx "af-zirud-picture: lower.000: --font and --row are for text-mode art" "$showerr"'

check "--version names libansilove" '"$tool" --version | grep -qx "built with libansilove [0-9.]*"'
check "--help lists the fonts" '"$tool" --help | grep -q "^ *topaz500+ "'
summary ansi-interop
