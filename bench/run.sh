#!/usr/bin/env bash
# Measures the show's costs and prints them as a Markdown table:
#   bench/run.sh [SECONDS]    (scroll time in the window, default 30)
# Builds a Release tree in build-bench/, runs the decode benchmark, the real
# window under Xvfb, and the picture tool against ImageMagick and netpbm.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages "${build_packages[@]}" xvfb xauth xdotool imagemagick netpbm bc
seconds="${1:-30}"
build="$here/build-bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DAFZ_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

# Decode throughput on the headless host.
"$build/bench/decode_bench" --benchmark_format=csv 2>/dev/null >"$work/decode.csv"
rate() { awk -F, -v name="\"$1\"" '$1 == name { printf "%.1f", $6 / 1e6 }' "$work/decode.csv"; }
per() { awk -F, -v name="\"$1\"" '$1 == name { printf "%.2f", $3 }' "$work/decode.csv"; }

# The real window.
exec 5<>"$work/displayfd"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
mkdir "$work/show" && cp "$here/samples/af-zirud.000" "$work/show/"
"$build/bench/window_bench" "$work/show" >"$work/window.txt" &
bench=$!
sleep $((seconds + 3))
window=$(xdotool search --name '^af-zirud$' | head -n1)
xdotool key --window "$window" space
wait $bench
value() { awk -v k="$1" '$1 == k { print $2 }' "$work/window.txt"; }

cat <<EOT
Measured $(date -u +%Y-%m-%d) on $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), Xvfb, no GPU.

| What | Figure |
|---|---|
| Decode, sample picture (138 KB of codes) | $(rate BM_DecodeSample) MB/s, $(per BM_DecodeSample) ms a picture |
| Decode, 1 MB of random bytes | $(rate BM_DecodeRandomBytes) MB/s |
| Start-up, exec to first presented frame | $(value startup_ms) ms |
| Scroller frame interval, median over $(value frames) frames | $(value interval_median_ms) ms (goal 100.1) |
| Scroller frame interval, worst | $(value interval_worst_ms) ms |
| Frames within 1 ms of 100.1 ms | $(value frames_within_1ms) of $(value frames) |
| CPU while scrolling, $(value scroll_seconds) s | $(value scroll_cpu_percent) % of one core |
| Peak resident memory with a window | $(value peak_rss_mb) MB |
| The machine model's own memory | $(( $(value model_bytes) / 1024 )) KiB |
EOT
"$here/bench/textmode.sh" "$build"
"$here/bench/render.sh" "$build"
"$here/bench/ansi.sh" "$build"
"$here/bench/record.sh" "$build/tools/af-zirud-picture" "$here/samples/af-zirud.000"
"$here/bench/web.sh" "$seconds"
