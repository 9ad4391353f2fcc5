#!/usr/bin/env bash
# Measures the show's costs and prints them as a Markdown table:
#   bench/run.sh [SECONDS]    (scrolling, then the text screen, each this long; default 30)
# Builds a Release tree in build-bench/, runs the decode benchmark, the real
# window under Xvfb, and the picture tool against ImageMagick and netpbm.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
. "$here/tests/lib/harness.sh"
ensure_packages "${build_packages[@]}" xvfb xauth xdotool imagemagick netpbm bc strace
seconds="${1:-30}"
build="$here/build-bench"
# With the tests, for the art generator that bench/ansi.sh draws its artworks with.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DAFZ_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
harness_init

# Decode throughput on the headless host.
"$build/bench/decode_bench" --benchmark_format=csv 2>/dev/null >"$work/decode.csv"
rate() { awk -F, -v name="\"$1\"" '$1 == name { printf "%.1f", $6 / 1e6 }' "$work/decode.csv"; }
per() { awk -F, -v name="\"$1\"" '$1 == name { printf "%.2f", $3 }' "$work/decode.csv"; }

# The real window, started with no terminal as the desktop entry starts it:
# $seconds of scrolling, a key, $seconds of the text screen, a second key.
startxvfb
mkdir "$work/show" && cp "$here/samples/af-zirud.000" "$work/show/"
"$build/bench/window_bench" "$work/show" "$work/window.txt" </dev/null >/dev/null 2>"$work/window.err" &
bench=$!
track "$bench"
# Looked up only once it runs: searching the display while the window opens
# would slow the start-up being measured.
sleep $((seconds + 3))
window=$(windowof "$bench")
[ -n "$window" ] || { echo "bench: no window:" >&2; cat "$work/window.err" >&2; exit 1; }
xdotool key --window "$window" space
sleep "$seconds"
# The window may be gone before the key's release is sent.
xdotool key --window "$window" space 2>/dev/null || true
wait "$bench" || { echo "bench: window_bench failed:" >&2; cat "$work/window.err" >&2; exit 1; }
value() { awk -v k="$1" '$1 == k { print $2 }' "$work/window.txt"; }
[ "$(value status)" = 0 ] || { echo "bench: the show ended with status $(value status)" >&2; exit 1; }

# System calls a second in each phase, counted by strace in a run of its own
# (tracing costs the traced process time, which the figures above must not see).
(cd "$work/show" && exec "$build/show/af-zirud" </dev/null >/dev/null 2>"$work/traced.err") &
traced=$!
track "$traced"
window=$(windowof "$traced")
# Calls a second made by the show over the next 5 s.
callrate() {
  strace -c -f -p "$traced" -o "$work/strace.txt" 2>/dev/null &
  local tracer=$!
  sleep 5
  kill -INT "$tracer"
  wait "$tracer" || true
  awk '$NF == "total" { printf "%.0f", $4 / 5 }' "$work/strace.txt"  # $4: the calls
}
sleep 3
scrollcalls=$(callrate)
xdotool key --window "$window" space
sleep 1
textcalls=$(callrate)
xdotool key --window "$window" space 2>/dev/null || true
waitfor "$traced" 3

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
| System calls while scrolling | $scrollcalls a second |
| CPU while the text screen waits, $(value text_seconds) s | $(value text_cpu_percent) % of one core |
| Text screen presents (cursor blinks) | $(value text_presents_per_second) a second |
| System calls while the text screen waits | $textcalls a second |
| Peak resident memory with a window | $(value peak_rss_mb) MB |
| The machine model's own memory | $(( $(value model_bytes) / 1024 )) KiB |
EOT
"$here/bench/textmode.sh" "$build"
"$here/bench/convert.sh" "$build"
"$here/bench/render.sh" "$build"
"$here/bench/ansi.sh" "$build"
"$here/bench/record.sh" "$build/tools/af-zirud-picture" "$here/samples/af-zirud.000"
"$here/bench/web.sh" "$seconds"
