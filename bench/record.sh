#!/usr/bin/env bash
# What `af-zirud-picture record` costs, as Markdown table rows:
#   bench/record.sh AF-ZIRUD-PICTURE PICTURE [RUNS]
# The default recording (the painting and one dedication cycle) to a GIF, the
# median of RUNS (default 5) by wall time, against the show's own length; the
# GIF's size, by default and with --loop; the YUV4MPEG2 stream's rate.
set -euo pipefail
. "$(dirname "$0")/../scripts/packages.sh" && ensure_packages imagemagick bc gifsicle
tool="$(realpath "$1")" picture="$(realpath "$2")" runs="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# "wall user system" seconds of one command, from the shell's own timer.
timed() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1
}
median() { sort -n -k1,1 | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'; }

for _ in $(seq "$runs"); do timed "$tool" record "$picture" show.gif; done | median >gif.times
read -r wall user system <gif.times
# The show's length is the GIF's: its delays add up to the emulated time.
showlength=$(identify -format '%T+' show.gif | sed 's/+$/\n/' | bc | awk '{ printf "%.2f", $1 / 100 }')
cpu=$(echo "$user + $system" | bc)
"$tool" record --loop "$picture" loop.gif
frames=$(identify show.gif | wc -l)

for _ in $(seq "$runs"); do timed sh -c "'$tool' record '$picture' - | cat >/dev/null"; done | median >y4m.times
read -r ywall _ _ <y4m.times
# Every display frame is in the stream: 6 bytes of frame header and three
# 640x480 planes each, after the stream's header line.
bytes=$("$tool" record "$picture" - | wc -c)
header=$(( $("$tool" record --seconds 0.01 "$picture" - | wc -c) - (6 + 3 * 640 * 480) ))  # one frame
y4mframes=$(( (bytes - header) / (6 + 3 * 640 * 480) ))

row() { printf '| %s | %s |\n' "$1" "$2"; }
row "\`record\` to GIF, default length ($showlength s of show), median of $runs" \
  "$(printf '%.3f s wall, %.3f s CPU: %.0f times faster than the show runs' "$wall" "$cpu" "$(echo "$showlength / $wall" | bc -l)")"
row "GIF of the sample, default ($frames frames)" "$(( $(stat -c %s show.gif) / 1024 )) KiB"
row "GIF of the sample, \`--loop\` (263 frames)" "$(( $(stat -c %s loop.gif) / 1024 )) KiB"
# gifsicle's best (-O3) of each GIF: how far it still shrinks what record wrote.
for gif in show loop; do
  gifsicle -O3 "$gif.gif" >"$gif-O3.gif"
  row "GIF of the sample ($gif) against \`gifsicle -O3\` of itself" \
    "$(printf '%.4fx: %d bytes against %d' "$(echo "$(stat -c %s $gif.gif) / $(stat -c %s $gif-O3.gif)" | bc -l)" \
         "$(stat -c %s $gif.gif)" "$(stat -c %s $gif-O3.gif)")"
done
row "YUV4MPEG2 to a pipe, $y4mframes frames of 640x480 4:4:4" \
  "$(printf '%.0f frames/s (%.0f MB/s), %.3f s wall' "$(echo "$y4mframes / $ywall" | bc -l)" \
       "$(echo "$bytes / $ywall / 1000000" | bc -l)" "$ywall")"
