#!/usr/bin/env bash
# Lighthouse on the page as the picture tool writes it around the sample, on
# both presets, as Markdown table rows:   bench/lighthouse.sh
# Large (its npm packages and a few minutes of Chromium), so not in ./test.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
ensure_packages chromium
"$here/web.sh" "$here/build-web/page" >/dev/null
# Lighthouse and its browser launcher, at the versions bench/lighthouse's own
# lockfile pins; installed again only when that lockfile changed.
lh="$here/bench/lighthouse"
if [ ! -f "$lh/node_modules/.package-lock.json" ] || [ "$lh/package-lock.json" -nt "$lh/node_modules/.package-lock.json" ]; then
  (cd "$lh" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi
tool="${AFZ_PICTURE_TOOL:-$here/build/tools/af-zirud-picture}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$tool" page "$here/build-web/page/af-zirud.000" "$work/page"
out="$(cd "$here" && node bench/lighthouse/lighthouse.mjs "$work/page")"
value() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' <<<"$out"; }
for preset in mobile desktop mobile_gzip desktop_gzip; do
  case "$preset" in *_gzip) served="${preset%_gzip}, gzipped at level 1 as docs/page.md's nginx sends it" ;; *) served="$preset, sent plain" ;; esac
  echo "| Lighthouse 12.2.3, $served | $(value ${preset}_scores) |"
  echo "| ... metrics | $(value ${preset}_metrics) |"
  echo "| ... below 100 | $(value ${preset}_shortfalls) |"
  echo "| ... largest paint; long tasks | $(value ${preset}_lcp_element); $(value ${preset}_long_tasks) |"
done
