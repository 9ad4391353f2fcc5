#!/usr/bin/env bash
# The web page's size and costs, as Markdown table rows:
#   bench/web.sh [SECONDS]    (scroll time in headless Chromium, default 30)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages chromium
seconds="${1:-30}"
page="$here/build-web/page"
"$here/web.sh" "$page" >/dev/null

files=(index.html page.css af-zirud.js af-zirud.wasm)
plain=0 packed=0
for f in "${files[@]}"; do
  plain=$((plain + $(wc -c <"$page/$f")))
  packed=$((packed + $(gzip -9 -c "$page/$f" | wc -c)))
done
wasm=$(wc -c <"$page/af-zirud.wasm") js=$(wc -c <"$page/af-zirud.js")

out="$(node "$here/bench/web_bench.js" "$page" "$seconds" "$(getconf CLK_TCK)")"
value() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' <<<"$out"; }
kb() { echo "scale=1; $1 / 1000" | bc; }

cat <<EOT
| Web page without the picture (HTML, CSS, JS, WASM) | $(kb $plain) kB, $(kb $packed) kB gzipped (JS $(kb $js) kB, WASM $(kb $wasm) kB) |
| Web page, navigation to first painted row, 127.0.0.1 | $(value firstpaint_ms) ms (median of 5) |
| Web page, CPU of all browser processes while scrolling, $(value scroll_seconds) s | $(value scroll_cpu_percent) % of one core (goal 1.5) |
| ... by process | $(value scroll_by_process) |
| ... by thread (the busiest) | $(value scroll_by_thread) |
EOT
