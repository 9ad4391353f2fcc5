#!/usr/bin/env bash
# docs/package.md's list of the package's dependencies against the package's
# own: the libraries dpkg-shlibdeps finds for the programs and modules the
# package carries (as CPack asks it when it builds the .deb), by name. The
# page names Debian 12's; on Debian 13 the libraries it says were renamed for
# 64-bit time carry their new names.
#   depends.sh SOURCE-DIR SHOW PICTURE-TOOL MODULE...
set -uo pipefail
top="$(realpath "$1")"
. "$top/tests/lib/harness.sh"
harness_init
needs dpkg-shlibdeps
files=()
for f in "${@:2}"; do files+=("-e$(realpath "$f")"); done

# dpkg-shlibdeps reads a package's control file; an empty one will do.
mkdir -p "$work/debian" && : >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${files[@]}" 2>"$work/shlibdeps.err") ||
  { echo "FAIL: dpkg-shlibdeps failed:"; cat "$work/shlibdeps.err"; exit 1; }
sed 's/^shlibs:Depends=//; s/, /\n/g' <<<"$depends" | sed 's/ *(.*//' | sort >"$work/package"

# "On Debian 12 they are A, B, ... and Z (each ...)" and "built on Debian 13,
# ... are X and Y, the names of Debian's move to 64-bit time".
page=$(tr '\n' ' ' <"$top/docs/package.md" | tr -s ' ')
listed() { sed -E 's/, | and /\n/g' | sed 's/^ *//; s/ *$//' | grep -v '^$'; }
grep -o 'On Debian 12 they are [^(]*(' <<<"$page" | sed 's/^On Debian 12 they are //; s/ *($//' | listed | sort \
  >"$work/page"
grep -o 'built on Debian 13, [^,]*, [^,]*,' <<<"$page" | sed -E 's/.* are //; s/,$//' | listed >"$work/renamed"
check "the page lists Debian 12's dependencies" '[ -s "$work/page" ] && [ -s "$work/renamed" ]'
# Where the package has the new names, the page's list as it says they read.
if grep -q -F -x -f "$work/renamed" "$work/package"; then
  while read -r new; do sed -i "s/^${new%t64}\$/$new/" "$work/page"; done <"$work/renamed"
  sort -o "$work/page" "$work/page"
fi
check "the page's list is the package's ($(paste -sd' ' "$work/package"))" \
  'diff "$work/page" "$work/package" >"$work/diff" || { sed "s/^/  /" "$work/diff"; false; }'
summary depends
