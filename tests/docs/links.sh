#!/usr/bin/env bash
# The README and the pages in docs/ as a reader follows them: every relative
# link and picture leads to a file that exists, and a link to a heading
# (page.md#the-heading) to a heading there, named as GitHub names its
# anchors; every page in docs/ is linked from the README; the README stays
# a short page of at most 12 KB.
#   links.sh SOURCE-DIR
set -uo pipefail
top="$(realpath "$1")"
. "$top/tests/lib/harness.sh"
harness_init

# The anchors of a Markdown file's headings: lower case, punctuation gone,
# spaces as hyphens.
anchors() {
  grep -E '^#{1,6} ' "$1" | sed -E 's/^#+ +//' | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

pages=("$top/README.md" "$top"/docs/*.md)
for page in "${pages[@]}"; do
  name="${page#"$top/"}"
  # Links and pictures: ](target), the target up to a space or the bracket.
  grep -o -E '\]\([^) ]+' "$page" | sed 's/^](//' | sort -u >"$work/links"
  check "$name has links" '[ -s "$work/links" ]'
  while read -r link; do
    case "$link" in *://* | mailto:*) continue ;; esac
    file="${link%%#*}" anchor=""
    [[ "$link" == *#* ]] && anchor="${link#*#}"
    if [ -z "$file" ]; then target="$page"; else target="$(dirname "$page")/$file"; fi
    check "$name: $link leads to a file" '[ -f "$target" ]'
    if [ -n "$anchor" ] && [ -f "$target" ]; then
      check "$name: $link leads to a heading" 'anchors "$target" | grep -qx -- "$anchor"'
    fi
  done <"$work/links"
done

for page in "$top"/docs/*.md; do
  check "the README links ${page#"$top/"}" 'grep -q "](docs/$(basename "$page"))" "$top/README.md"'
done
size=$(stat -c %s "$top/README.md")
check "the README is at most 12 KB ($size bytes)" '[ "$size" -le 12288 ]'
summary docs
