#!/usr/bin/env bash
# `af-zirud-picture make` beside Debian's ansilove program on the same
# artworks of real sizes, in one run: each command the best of five whole
# process runs (wall clock), and its peak resident memory. The ansilove
# program draws the whole art; make draws the screen's window of it. Prints
# Markdown table rows.
#   bench/ansi.sh BUILD-DIRECTORY
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages ansilove bc time
tool="$(realpath "$1/tools/af-zirud-picture")" makefixtures="$(realpath "$1/tests/makefixtures")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# ROWS rows of COLUMNS cells, each cell its own colour pair, as dense as ANSI gets.
art() {
  awk -v rows="$1" -v columns="$2" 'BEGIN {
    for (r = 0; r < rows; r++)
      for (c = 0; c < columns; c++) printf "\033[%d;%d;%dm%c", ((c + r) % 16 >= 8), 30 + (c + r) % 8, 40 + r % 8, 65 + c % 26
    printf "\033[0m"
  }'
}
# A SAUCE record giving an ANSI file COLUMNS columns (TInfo1); the file's
# size field is left 0, which readers take as unknown.
sauce() {
  printf '\032SAUCE00'
  printf '%-35s%-20s%-20s%s' "Bench" "af-zirud" "af-zirud" "20260101"
  printf '\0\0\0\0\001\001'
  printf "\\$(printf %03o $(($1 % 256)))\\$(printf %03o $(($1 / 256)))"
  printf '\0\0\0\0\0\0\0\0'
  printf 'IBM VGA'
  head -c 15 /dev/zero
}
# The best of five runs of a command, in milliseconds.
best() {
  local fastest="" start stop ms
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    stop=$(date +%s%N)
    ms=$(( (stop - start) / 1000 ))
    if [ -z "$fastest" ] || [ "$ms" -lt "$fastest" ]; then fastest=$ms; fi
  done
  echo "scale=1; $fastest / 1000" | bc
}
peak() { /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>&1; tail -n 1 peak.txt; }

art 30 80 >dense30.ans
art 500 80 >dense500.ans
{ art 200 160; sauce 160; } >wide160.ans
"$makefixtures" . >/dev/null
"$makefixtures" --hostile . >/dev/null
echo "| artwork | size | \`make\` | \`ansilove\` | \`make\` peak | \`ansilove\` peak |"
echo "|---|---|---|---|---|---|"
while read -r file what; do
  size=$(( $(stat -c %s "$file") / 1024 ))
  echo "| $what | $size KB | $(best "$tool" make "$file" out.000) ms | $(best ansilove -q -S -b 8 -o out.png "$file") ms" \
       "| $(( $(peak "$tool" make "$file" out.000) / 1024 )) MB | $(( $(peak ansilove -q -S -b 8 -o out.png "$file") / 1024 )) MB |"
done <<'LIST'
dense30.ans 80x30 ANSI, a colour pair a cell
dense500.ans 80x500 ANSI, a colour pair a cell
wide160.ans 160x200 ANSI (SAUCE width)
tall.txt 80x100 text art (.txt)
tall.pcb 80x100 PCBoard
tall.idf 80x100 iCE Draw with font
wide.xb 420x1265 XBin, compressed, with font and palette
LIST
