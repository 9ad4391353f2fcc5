#!/usr/bin/env bash
# make's colour stage alone as Markdown table rows:
#   bench/convert.sh BUILD_DIR    (a Release tree that has bench/convert_bench)
set -euo pipefail
csv="$("$1/bench/convert_bench" --benchmark_format=csv --benchmark_repetitions=5 2>/dev/null)"
median() { awk -F, -v name="\"BM_ToPicture/$1_median\"" '$1 == name { printf "%.1f", $3 }' <<<"$csv"; }
plain=$(median 0) dithered=$(median 1)
[ -n "$plain" ] && [ -n "$dithered" ] || { echo "convert.sh: no figure from convert_bench" >&2; exit 1; }
echo "| \`make\`'s colours for a 640x480 photograph-like image, plain (median of 5) | $plain ms |"
echo "| The same, dithered | $dithered ms |"
