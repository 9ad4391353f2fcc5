#!/usr/bin/env bash
# A page that the picture tool makes from PICTURE, as a folder and as one
# file, shown in headless Chromium and in firefox-esr against what the tool
# renders of it:   madepage.sh AF-ZIRUD-PICTURE PICTURE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="$1" picture="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" page "$picture" "$work/page"
"$tool" page --single "$picture" "$work/single.html"
"$tool" render "$work/page/af-zirud.000" "$work/expected.png"
echo "page $(find "$work/page" -type f ! -name af-zirud.000 ! -name 'preview.*.png' -printf '%s\n' | paste -sd+ | bc) bytes without the picture and its preview," \
     "one-file page $(($(wc -c <"$work/single.html") - ($(wc -c <"$work/page/af-zirud.000") + 2) / 3 * 4)) bytes besides the picture's base64"
status=0
node "$here/madepage.test.js" "$work/page" "$work/single.html" "$work/expected.png" || status=1
node "$here/firefox.test.js" "$work/page" "$work/single.html" "$work/expected.png" || status=1
exit $status
