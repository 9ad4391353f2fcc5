#!/usr/bin/env bash
# `af-zirud-picture page` as a whole process, with page files of its own: the
# tool is copied into a scratch install (bin/ beside share/af-zirud/page/),
# where it finds them as it finds the installed ones.
#   pagetool.sh AF-ZIRUD-PICTURE SAMPLE.000
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/tests/lib/harness.sh"
harness_init
built="$1" sample="$2"

install="$work/install"
mkdir -p "$install/bin" "$install/share/af-zirud/page"
# The image module, found beside the program as in the build tree.
cp "$built" "$(dirname "$built")/af-zirud-imageload.so" "$(dirname "$built")/af-zirud-artload.so" "$install/bin/"
tool="$install/bin/af-zirud-picture"
page="$install/share/af-zirud/page"
printf '<head><link rel="stylesheet" href="page.css"></head><body><script src="af-zirud.js"></script></body>\n' >"$page/index.html"
printf 'body{}\n' >"$page/page.css"
printf 'var afz = 1;\n' >"$page/af-zirud.js"
printf '\0asm\1\0\0\0' >"$page/af-zirud.wasm"

"$tool" page "$sample" "$work/folder" 2>"$work/err"
samefiles() {
  local f
  for f in index.html page.css af-zirud.js af-zirud.wasm; do cmp -s "$page/$f" "$work/folder/$f" || return 1; done
}
check "page writes the folder: the page's files and the picture file as it is" \
  'samefiles && cmp -s "$sample" "$work/folder/af-zirud.000"'
check "a second run over the folder replaces its files" '"$tool" page "$sample" "$work/folder"'

# An image is made into the picture as make makes it, with make's options.
"$built" render "$sample" "$work/sample.png"
"$built" make --dither "$work/sample.png" "$work/made.000"
check "an image goes in as make --dither makes it" \
  '"$tool" page --dither "$work/sample.png" "$work/fromimage" && cmp -s "$work/made.000" "$work/fromimage/af-zirud.000"'

check "page --single writes one file with the style, script, WebAssembly and picture inline" \
  '"$tool" page --single "$sample" "$work/one.html" &&
   grep -q "<style>body{}" "$work/one.html" && grep -q "<script>var afz = 1;" "$work/one.html" &&
   grep -q "id=\"afz-wasm\" type=\"application/base64\">AGFzbQEAAAA=<" "$work/one.html" &&
   grep -q "id=\"afz-picture\" type=\"application/base64\">$(head -c 57 "$sample" | base64 -w0)" "$work/one.html"'
check "page --single to standard output" '"$tool" page --single "$sample" - | cmp -s - "$work/one.html"'

# Each failure: one line naming what failed, status 2, nothing written.
failure() {  # NAME EXPECTED-TEXT COMMAND...
  local name="$1" text="$2"
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  check "$name (status $status: $(head -c 160 "$work/err"))" \
    '[ "$status" = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q -- "$text" "$work/err"'
}
failure "a missing picture" "page: $work/none.000: No such file or directory" "$tool" page "$work/none.000" "$work/x1"
failure "a folder in the way of the output is a file" "not a folder" "$tool" page "$sample" "$work/one.html"
failure "an output folder whose parent is missing" "No such file or directory" "$tool" page "$sample" "$work/no/such"
failure "--row on a photo" "for text-mode art" "$tool" page --row 3 "$work/sample.png" "$work/x2"
# Standard output that fails: told once, as standard output (a full device of
# the scratch folder's own, made as root as CI runs).
mknod "$work/full" c 1 7
"$tool" page --single "$sample" - >"$work/full" 2>"$work/err"
status=$?
check "page --single to a standard output that fails: status 2, one line ($(head -c 160 "$work/err"))" \
  '[ "$status" = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "page: standard output: No space left on device" "$work/err"'
check "and nothing was written for them" '[ ! -e "$work/x1" ] && [ ! -e "$work/x2" ] && [ ! -e "$work/no" ]'
mv "$page" "$work/moved"
failure "without the page's files" "page's files are not installed" "$tool" page "$sample" "$work/x3"
mv "$work/moved" "$page"
printf 'x = "</script>";\n' >"$page/af-zirud.js"
failure "a script that cannot go inline" "cannot be put inline" "$tool" page --single "$sample" "$work/x4.html"
summary pagetool
