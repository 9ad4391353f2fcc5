#!/usr/bin/env bash
# `af-zirud-picture make` from ANSI art beside Debian's ansilove program on the
# same files (one run each, whole process): 30 rows, the screen's height, and
# 500 rows, which make renders whole and cuts to the screen. Prints Markdown
# table rows.
#   bench/ansi.sh BUILD-DIRECTORY
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages ansilove bc
tool="$(realpath "$1/tools/af-zirud-picture")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# ROWS rows of 80 cells, each cell its own colour pair, as dense as ANSI gets.
art() {
  awk -v rows="$1" 'BEGIN {
    for (r = 0; r < rows; r++)
      for (c = 0; c < 80; c++) printf "\033[%d;%d;%dm%c", ((c + r) % 16 >= 8), 30 + (c + r) % 8, 40 + r % 8, 65 + c % 26
    printf "\033[0m"
  }'
}
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }
for rows in 30 500; do
  art "$rows" >"art$rows.ans"
  start=$(date +%s%N)
  "$tool" make "art$rows.ans" "art$rows.000" 2>/dev/null
  made=$(date +%s%N)
  ansilove -q -S -b 8 -o "art$rows.png" "art$rows.ans" >/dev/null
  done=$(date +%s%N)
  size=$(( $(stat -c %s "art$rows.ans") / 1024 ))
  echo "| \`af-zirud-picture make\`, $rows-row ANSI ($size KB) | $(ms "$start" "$made") ms (\`ansilove\` $(ms "$made" "$done") ms) |"
done
