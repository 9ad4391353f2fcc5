#!/usr/bin/env bash
# The text screen's draw cost as a Markdown table row:
#   bench/textmode.sh BUILD_DIR    (a Release tree that has bench/textmode_bench)
set -euo pipefail
csv="$("$1/bench/textmode_bench" --benchmark_format=csv --benchmark_repetitions=5 2>/dev/null)"
median=$(awk -F, '$1 == "\"BM_TextScreenDraw_median\"" { printf "%.1f", $3 }' <<<"$csv")
[ -n "$median" ] || { echo "textmode.sh: no figure from textmode_bench" >&2; exit 1; }
echo "| Text screen, one full 720x400 draw (median of 5) | $median µs |"
