#!/usr/bin/env bash
# The web page's size and costs, as Markdown table rows:
#   bench/web.sh [SECONDS]    (scroll time in headless Chromium, default 30)
# The page is the picture tool's folder around the sample; its CPU is
# measured side by side with bench/floor.html's in the same browser.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages chromium
seconds="${1:-30}"
"$here/web.sh" "$here/build-web/page" >/dev/null
tool="${AFZ_PICTURE_TOOL:-$here/build/tools/af-zirud-picture}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
page="$work/page"
"$tool" page "$here/build-web/page/af-zirud.000" "$page"
cp "$here/bench/floor.html" "$page/"
# Two floors under the page's own policy, which allows no inline script: the
# same script as a file of its own, and that script waiting first for what
# the page needs before its first row, its WebAssembly compiled and its
# picture fetched (preloaded as the page preloads them). No page that shows
# the show from its own files can paint before these do.
floorscript() { awk '/^<script>$/ { on = 1; next } /^<\/script>/ { on = 0 } on' "$here/bench/floor.html"; }
floorpage() {  # NAME HEAD-EXTRA: floor.html with its script as NAME.js
  awk -v name="$1" -v extra="$2" '/<\/title>/ { sub(/<\/title>/, "</title>" extra) } /^<script>$/ { skip = 1; next }
    /^<\/script>/ { sub(/^<\/script>/, "<script src=\"" name ".js\"></script>"); skip = 0 } !skip' "$here/bench/floor.html" >"$page/$1.html"
}
wasmname="$(basename "$(ls "$page"/af-zirud.*.wasm)")"
floorscript >"$page/floorscript.js"
floorpage floorscript ""
{
  echo "Promise.all([WebAssembly.compileStreaming(fetch('$wasmname', {credentials: 'same-origin'})),"
  echo "             fetch('af-zirud.000', {credentials: 'same-origin'}).then(function(r) { return r.arrayBuffer(); })]).then(function() {"
  floorscript
  echo "});"
} >"$page/floorwasm.js"
floorpage floorwasm "<link rel=\"preload\" href=\"$wasmname\" as=\"fetch\" type=\"application/wasm\" crossorigin><link rel=\"preload\" href=\"af-zirud.000\" as=\"fetch\" crossorigin>"

# What a visitor downloads: the page's files without the preview, which only
# a link's preview (or a browser without the script) fetches; gzipped at
# Debian nginx's default level (1) and at 6, zlib's own default.
plain=0 packed=0 packed1=0 withpicture=0 withpicturepacked=0 withpicturepacked1=0
for f in "$page"/*; do
  case "$(basename "$f")" in preview.*.png | floor*) continue ;; esac
  size=$(wc -c <"$f") gz=$(gzip -6 -c "$f" | wc -c) gz1=$(gzip -1 -c "$f" | wc -c)
  withpicture=$((withpicture + size)) withpicturepacked=$((withpicturepacked + gz)) withpicturepacked1=$((withpicturepacked1 + gz1))
  [ "$(basename "$f")" = af-zirud.000 ] && continue
  plain=$((plain + size)) packed=$((packed + gz)) packed1=$((packed1 + gz1))
done
wasm=$(cat "$page"/af-zirud.*.wasm | wc -c) js=$(cat "$page"/af-zirud.*.js | wc -c)

out="$(node "$here/bench/web_bench.js" "$page" "$seconds" "$(getconf CLK_TCK)" "$page/floor.html")"
value() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' <<<"$out"; }
kb() { echo "scale=1; $1 / 1000" | bc; }
kib() { echo "scale=1; $1 / 1024" | bc; }

cat <<EOT
| Web page without the picture and preview (HTML, CSS, icons, manifest, service worker, JS, WASM) | $plain B (goal: at most 100,000), gzipped $(kb $packed1) kB at level 1, $(kb $packed) kB at 6 (JS $(kb $js) kB, WASM $(kb $wasm) kB) |
| Web page with the sample picture, as sent plain and gzipped | $(kib $withpicture) KiB, $(kib $withpicturepacked1) KiB at level 1, $(kib $withpicturepacked) KiB at 6 |
| Web page, navigation to first painted row, 127.0.0.1, desktop | $(value firstpaint_ms) ms, floor.html $(value floor_firstpaint_ms) ms: $(value firstpaint_against_floor)x (goal: at most 1.5; medians of $(value firstpaint_loads) in turns) |
| ... on an emulated phone (CPU 4x slower) | $(value phone_firstpaint_ms) ms, floor.html $(value phone_floor_firstpaint_ms) ms: $(value phone_firstpaint_against_floor)x |
| floor.html under the page's policy, its script a file: desktop, phone | $(value floorscript_firstpaint_ms) ms ($(value floorscript_against_floor)x), $(value phone_floorscript_firstpaint_ms) ms ($(value phone_floorscript_against_floor)x) |
| ... painting once the page's WebAssembly has compiled and its picture come: desktop, phone | $(value floorwasm_firstpaint_ms) ms ($(value floorwasm_against_floor)x), $(value phone_floorwasm_firstpaint_ms) ms ($(value phone_floorwasm_against_floor)x) |
| Web page, CPU of all browser processes while scrolling, $(value scroll_seconds) s | $(value scroll_cpu_percent) % of one core |
| ... by process | $(value scroll_by_process) |
| ... by thread (the busiest) | $(value scroll_by_thread) |
| floor.html in the same browser, in turns, $(value floor_seconds) s | $(value floor_cpu_percent) % of one core |
| ... by process | $(value floor_by_process) |
| Web page against floor.html (goal: at most 1) | $(value scroll_against_floor) |
EOT
