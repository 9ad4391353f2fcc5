#!/usr/bin/env bash
# The picture maker's costs beside the Linux tool's, on the same 12-megapixel
# camera JPEG, as Markdown table rows:   bench/maker.sh [RUNS]  (default 5)
# The tool's time and peak memory from GNU time; the maker's, photo to
# preview in headless Chromium, from the moment the file is picked to the
# preview on the screen, with the WebAssembly heap and both JavaScript heaps.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages chromium ffmpeg time
runs="${1:-5}"
JOBS="${JOBS:-4}" "$here/web.sh" >/dev/null
tool="${AFZ_PICTURE_TOOL:-$here/build/tools/af-zirud-picture}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ffmpeg -loglevel error -f lavfi -i testsrc2=size=4000x3000 -frames:v 1 -q:v 3 "$work/camera.jpg"

best=""
for _ in $(seq "$runs"); do
  line=$(/usr/bin/time -f "%e %M" "$tool" make "$work/camera.jpg" "$work/camera.000" 2>&1 >/dev/null | tail -1)
  best=$(printf '%s\n%s\n' "$best" "$line" | sed '/^$/d' | sort -n | head -1)
done
read -r seconds kilobytes <<<"$best"
echo "| af-zirud-picture make, 12 MP JPEG (best of $runs) | $seconds s | $((kilobytes / 1024)) MiB peak |"
node "$here/bench/maker_bench.js" "$here/build-web/maker" "$work/camera.jpg" "$runs"
wasm="$here/build-web/maker/making.wasm" js="$here/build-web/maker/making.js"
echo "| making.wasm | $(wc -c <"$wasm") bytes | $(gzip -9 -c "$wasm" | wc -c) gzipped |"
other=0 othergz=0
for f in "$js" "$here"/build-web/maker/{index.html,maker.css,maker.js,worker.js}; do
  other=$((other + $(wc -c <"$f"))) othergz=$((othergz + $(gzip -9 -c "$f" | wc -c)))
done
echo "| the maker's other files (making.js, page, style, scripts) | $other bytes | $othergz gzipped |"
# Lighthouse on the maker, where bench/lighthouse.sh has installed it.
if [ -d "$here/bench/lighthouse/node_modules" ]; then
  out="$(cd "$here" && node bench/lighthouse/lighthouse.mjs "$here/build-web/maker")"
  for preset in mobile desktop; do
    echo "| Lighthouse on the maker, $preset | $(awk -v k="${preset}_scores" '$1 == k { $1 = ""; sub(/^ /, ""); print }' <<<"$out") |"
  done
fi
