#!/usr/bin/env bash
# `af-zirud-picture make` beside Debian's ansilove program on the same
# artworks, in one run: each format small (a screen of 80x25, 2-10 KB) and
# large (80x500), and artworks of real sizes. The two run in interleaved
# pairs, so that a change in the machine's load falls on both; each figure is
# the median of the pairs' wall clock, and the ratio make's over ansilove's
# (below 1: make is faster), for the wall clock and for the CPU time (user
# and system), which the machine's other work disturbs less; make's wall
# clock holds the fsync that keeps a replaced picture whole. Peak resident
# memory from one run of each. Each pair runs twice more into names that are
# free (the files removed first, outside the timing): a new picture is not
# waited onto the disk, so the "new name" ratio is make's time without the
# fsync. The
# ansilove program draws the whole art; make draws the screen's window of it.
# With a second build directory, its make runs in the same interleaving, as
# "before". Prints the machine's load, then Markdown table rows.
#   bench/ansi.sh BUILD-DIRECTORY [BEFORE-BUILD-DIRECTORY] [PAIRS]   (default 21 pairs)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages ansilove bc time
tool="$(realpath "$1/tools/af-zirud-picture")" makefixtures="$(realpath "$1/tests/makefixtures")"
artfiles="$(realpath "$1/bench/artfiles")"
before=""
[ -n "${2:-}" ] && before="$(realpath "$2/tools/af-zirud-picture")"
pairs="${3:-21}"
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
# The wall clock and the CPU (user and system) a command takes, in
# milliseconds, by the shell's own clock: no process of its own is timed.
took() {
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.0f %.0f\n", $1 * 1000, ($2 + $3) * 1000 }'
}
# The median of a column of the timings.
median() { awk -v c="$1" '{ print $c }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { echo "scale=2; $1 / $2" | bc | sed 's/^\./0./'; }
peak() { /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>&1; tail -n 1 peak.txt; }

art 30 80 >dense30.ans
art 500 80 >dense500.ans
{ art 200 160; sauce 160; } >wide160.ans
"$makefixtures" . >/dev/null
"$makefixtures" --hostile . >/dev/null
"$artfiles" . >artfiles.txt

echo "Load average (1, 5, 15 min) before: $(cut -d' ' -f1-3 /proc/loadavg), on $(nproc) cores; $pairs pairs a row"
header="| artwork | size | \`make\` | \`ansilove\` | ratio | CPU ratio | new name ratio"
rule="|---|---|---|---|---|---|---"
if [ -n "$before" ]; then header="$header | ratio before | CPU ratio before"; rule="$rule|---|---"; fi
echo "$header | \`make\` peak | \`ansilove\` peak | ratio |"
echo "$rule|---|---|---|"
while read -r file what; do
  size=$(( ($(stat -c %s "$file") + 512) / 1024 ))
  : >make.ms; : >peer.ms; : >before.ms; : >makenew.ms; : >peernew.ms
  for _ in $(seq "$pairs"); do
    took "$tool" make "$file" out.000 >>make.ms
    took ansilove -q -S -b 8 -o out.png "$file" >>peer.ms
    rm -f new.000 new.png
    took "$tool" make "$file" new.000 >>makenew.ms
    took ansilove -q -S -b 8 -o new.png "$file" >>peernew.ms
    [ -z "$before" ] || took "$before" make "$file" before.000 >>before.ms
  done
  row="| $what | $size KB | $(median 1 <make.ms) ms | $(median 1 <peer.ms) ms"
  row="$row | $(ratio "$(median 1 <make.ms)" "$(median 1 <peer.ms)")x | $(ratio "$(median 2 <make.ms)" "$(median 2 <peer.ms)")x"
  row="$row | $(ratio "$(median 1 <makenew.ms)" "$(median 1 <peernew.ms)")x"
  if [ -n "$before" ]; then
    row="$row | $(ratio "$(median 1 <before.ms)" "$(median 1 <peer.ms)")x | $(ratio "$(median 2 <before.ms)" "$(median 2 <peer.ms)")x"
  fi
  mademb=$(( $(peak "$tool" make "$file" out.000) / 1024 )) peermb=$(( $(peak ansilove -q -S -b 8 -o out.png "$file") / 1024 ))
  echo "$row | $mademb MB | $peermb MB | $(ratio "$mademb" "$peermb")x |"
done < <(cat artfiles.txt - <<'LIST'
dense30.ans 80x30 ANSI, a colour pair a cell
dense500.ans 80x500 ANSI, a colour pair a cell
wide160.ans 160x200 ANSI (SAUCE width)
tall.txt 80x100 text art (.txt)
tall.pcb 80x100 PCBoard
tall.idf 80x100 iCE Draw with font
wide.xb 420x1265 XBin, compressed, with font and palette
LIST
)
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
