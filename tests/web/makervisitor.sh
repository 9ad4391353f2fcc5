#!/usr/bin/env bash
# The maker as a visitor meets it, in headless Chromium: its pages served and
# opened, a 12-megapixel photo, hostile files, what it sends, a phone.
#   makervisitor.sh AF-ZIRUD-PICTURE MAKEFIXTURES MAKERDIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="$(realpath "$1")" makefixtures="$(realpath "$2")" maker="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir in hostile
ffmpeg -loglevel error -f lavfi -i testsrc2=size=400x300 -frames:v 1 in/photo.png
# A 12-megapixel camera photo.
ffmpeg -loglevel error -f lavfi -i testsrc2=size=4000x3000 -frames:v 1 -q:v 3 in/camera.jpg
"$tool" make in/photo.png photo.000
"$tool" render photo.000 photo.png
"$makefixtures" --hostile hostile >hostile.txt
node "$here/makerfixtures.js" --hostile hostile >>hostile.txt
# What the tool says of each (its one line, or its notes), for the maker to say too.
while read -r name _; do
  "$tool" make "hostile/$name" "hostile/$name.000" 2>"hostile/$name.said" || true
done <hostile.txt
node "$here/makervisitor.test.js" "$maker" "$work"
