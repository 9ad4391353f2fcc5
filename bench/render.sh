#!/usr/bin/env bash
# The picture tool's costs, side by side with the programs people would use
# instead, as Markdown table rows `| What | Figure |`:
#   bench/render.sh BUILD-DIR    (a Release tree; bench/run.sh passes its own)
# Each figure is the median of interleaved runs of the whole process, so that
# a busy machine slows both sides alike.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages imagemagick netpbm time
tool="$(realpath "$1")/tools/af-zirud-picture"
convert=/usr/bin/convert  # the real ImageMagick, whatever else PATH holds
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$here/samples/af-zirud.000" sample.000

# timed NAME COMMAND...: adds one run's wall time in ms to NAME's runs.
declare -A runs
timed() {
  local name="$1" start end
  shift
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  end=$EPOCHREALTIME
  runs[$name]+="$(echo "($end - $start) * 1000" | bc -l) "
}
median() { tr ' ' '\n' <<<"${runs[$1]}" | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] }'; }

# The pipeline as a shell runs it: two processes at once, no shell between.
netpbm() { pcxtoppm "${1:-sample.000}" | pnmtopng >"${2:-netpbm.png}"; }
"$tool" render sample.000 ours.png
netpbm 2>/dev/null
"$convert" pcx:sample.000 magick.png
# Beside the sample (drawn in the 16 colours), a made picture (a
# photograph-like plasma, nearest colours) and a dithered one, whose PNG is
# the busiest to compress.
"$convert" -seed 3 -size 640x480 plasma:fractal plasma.png
"$tool" make plasma.png plasma.000
"$tool" make --dither plasma.png dithered.000
for _ in $(seq 100); do
  timed ours "$tool" render sample.000 ours.png
  timed netpbm netpbm
  timed magick "$convert" pcx:sample.000 magick.png
  timed oursdithered "$tool" render dithered.000 ours-dithered.png
  timed netpbmdithered netpbm dithered.000 netpbm-dithered.png
done

# make: from the sample's own render, and from a 48-megapixel photograph's
# worth of JPEG (8000x6000), where peak memory is the point.
"$convert" -size 8000x6000 gradient:'#203080-#e0a040' -swirl 120 -quality 90 photo.jpg
for _ in $(seq 10); do timed make "$tool" make ours.png made.000; done
for _ in $(seq 3); do timed photo "$tool" make photo.jpg photo.000; done
peak=$(/usr/bin/time -f %M "$tool" make photo.jpg photo.000 2>&1 >/dev/null | tail -n1)

size() { stat -c %s "$1"; }

# The PNG of each kind of picture beside netpbm's of the same file.
pngpair() {  # NAME PICTURE: a table row of the two sizes and their ratio
  "$tool" render "$2" "ours-$1.png"
  netpbm "$2" "netpbm-$1.png" 2>/dev/null
  printf '| PNG of %s against netpbm `pcxtoppm \| pnmtopng` | %.3fx: %d bytes against %d |\n' "$1" \
    "$(echo "$(size "ours-$1.png") / $(size "netpbm-$1.png")" | bc -l)" "$(size "ours-$1.png")" "$(size "netpbm-$1.png")"
}
cat <<EOT
| \`af-zirud-picture render\` of the sample, whole process | $(median ours) ms, PNG of $(size ours.png) bytes (palette) |
| netpbm \`pcxtoppm \| pnmtopng\`, same file | $(median netpbm) ms, PNG of $(size netpbm.png) bytes |
| ImageMagick \`convert\` PCX to PNG, same file | $(median magick) ms, PNG of $(size magick.png) bytes |
| \`render\` of a dithered picture against netpbm's, whole process | $(median oursdithered) ms against $(median netpbmdithered) ms |
| \`af-zirud-picture make\` from a 640x480 PNG | $(median make) ms |
| \`af-zirud-picture make\` from a 48-megapixel JPEG ($(( $(size photo.jpg) / 1024 )) KiB) | $(median photo) ms, peak resident memory $((peak / 1024)) MB |
EOT
pngpair "the sample" sample.000
pngpair "a made picture" plasma.000
pngpair "a dithered picture" dithered.000
