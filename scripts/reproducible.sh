#!/usr/bin/env bash
# Builds what this project hands out (the .deb, af-zirud.exe, the Windows zip
# and the page's folder) twice from the commit checked out here, and checks
# that the two come out bit for bit the same:   scripts/reproducible.sh
# The first build is of the commit's files alone, without its history and
# with git out of reach, as from a source archive on a machine without git;
# the second a clone with git, at another path and at a later time. Both take
# their dates from the source (scripts/sourcedate.sh); uncommitted changes
# are left out, as in any clone.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/tests/lib/harness.sh"
needs git dpkg-deb zip tar
harness_init
commit="$(git -C "$here" rev-parse HEAD 2>/dev/null)" ||
  { echo "FAIL: $here is no git checkout: there is no commit to build twice"; exit 1; }

# A git that is not there: first on PATH, it answers as a shell does for a
# program that is not installed.
mkdir -p "$work/nogit"
printf '#!/bin/sh\necho "git: command not found" >&2\nexit 127\n' >"$work/nogit/git"
chmod +x "$work/nogit/git"

# build NAME how: the commit's tree at $work/NAME, built into $work/NAME/out;
# how is "archive" (its files alone, no git) or "clone". Everything a build
# prints goes to its log.
build() {
  local tree="$work/$1/af-zirud" out="$work/$1/out" path="$PATH"
  mkdir -p "$out" "$tree"
  if [ "$2" = archive ]; then
    git -C "$here" archive "$commit" | tar -x -C "$tree" || return 1
    path="$work/nogit:$PATH"
  else
    git clone -q --no-local "$here" "$tree" && git -C "$tree" checkout -q "$commit" || return 1
  fi
  (export PATH="$path"
   env -u SOURCE_DATE_EPOCH "$tree/scripts/package.sh" "$out" &&
   env -u SOURCE_DATE_EPOCH "$tree/windows.sh" "$out/windows" &&
   cp -r "$tree/build-package/page" "$out/page") >"$work/$1.log" 2>&1
}

# The second tree's path is longer than the first's, so that a build path
# written into a file shows as a difference.
first=$(now)
build first archive || { echo "FAIL: the first build failed:"; tail -n 30 "$work/first.log"; exit 1; }
# At least a minute between the two, so that any clock time in a file differs.
gap=$(echo "60 - $(since "$first")" | bc)
[ "$(echo "$gap > 0" | bc)" = 1 ] && sleep "$gap"
build second-build clone || { echo "FAIL: the second build failed:"; tail -n 30 "$work/second-build.log"; exit 1; }
check "the first tree has no git history, and no git runs there" \
  '[ ! -e "$work/first/af-zirud/.git" ] && ! PATH="$work/nogit:$PATH" git --version 2>/dev/null'
echo "built $commit twice (without git, then with it), $(echo "$(since "$first") / 1" | bc) s from the first start to the second's end"

a="$work/first/out" b="$work/second-build/out"
deb="$(cd "$a" && ls af-zirud_*.deb)"
same() { [ -s "$a/$1" ] && cmp -s "$a/$1" "$b/$1"; }
for f in "$deb" windows/af-zirud.exe windows/af-zirud-windows.zip; do
  check "$f is the same from both builds" 'same "$f"'
done
check "the page's folder holds the same files" '[ "$(ls "$a/page")" = "$(ls "$b/page")" ] && [ -n "$(ls "$a/page")" ]'
for f in $(ls "$a/page"); do
  check "page/$f is the same from both builds" 'same "page/$f"'
done

# What a difference in the package was, to mend it.
if ! same "$deb"; then
  for side in a b; do
    mkdir -p "$work/deb-$side" && dpkg-deb -R "${!side}/$deb" "$work/deb-$side"
    dpkg-deb -c "${!side}/$deb" >"$work/deb-$side.list"
  done
  diff "$work/deb-a.list" "$work/deb-b.list" | head -n 20
  diff -r "$work/deb-a" "$work/deb-b" | head -n 20
fi
summary reproducible
