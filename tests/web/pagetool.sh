#!/usr/bin/env bash
# `af-zirud-picture page` as a whole process, with page files of its own: the
# tool is copied into a scratch install (bin/ beside share/af-zirud/page/),
# where it finds them as it finds the installed ones.
#   pagetool.sh AF-ZIRUD-PICTURE SAMPLE.000 OUTPUT-SHIM
# (OUTPUT-SHIM: the library of tests/tool/outputshim.cpp, preloaded to watch
# and fail the renames.)
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/tests/lib/harness.sh"
harness_init
built="$1" sample="$2" shim="$(realpath "$3")"
# Under AddressSanitizer the shim is preloaded ahead of its runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

install="$work/install"
mkdir -p "$install/bin" "$install/share/af-zirud/page"
# The image module, found beside the program as in the build tree.
cp "$built" "$(dirname "$built")/af-zirud-imageload.so" "$(dirname "$built")/af-zirud-artload.so" "$install/bin/"
tool="$install/bin/af-zirud-picture"
page="$install/share/af-zirud/page"
cat >"$page/index.html" <<'EOT'
<head><meta charset="utf-8"><title>af-zirud</title><link rel="icon" href="favicon.svg" type="image/svg+xml">
<link rel="preload" href="af-zirud.wasm" as="fetch" type="application/wasm" crossorigin>
<link rel="preload" href="af-zirud.000" as="fetch" crossorigin>
<meta property="og:title" content="af-zirud">
<meta name="twitter:card" content="summary_large_image"><link rel="stylesheet" href="page.css">
<script src="af-zirud.js" defer></script>
</head>
<body><h1 class="unseen">af-zirud</h1><img src="preview.png" alt=""><canvas aria-label="af-zirud"></canvas></body>
EOT
printf 'body{}\n' >"$page/page.css"
printf 'var afz = 1;\n' >"$page/af-zirud.js"
printf '\0asm\1\0\0\0' >"$page/af-zirud.wasm"
printf '<svg xmlns="http://www.w3.org/2000/svg"/>\n' >"$page/favicon.svg"

"$tool" page "$sample" "$work/folder" 2>"$work/err"
# The folder's name for a page file: the style, script and WebAssembly by
# the hash that index.html links them by.
named() {  # FOLDER FILE
  case "$2" in
    page.css) grep -o 'href="page\.[0-9a-f]\{16\}\.css"' "$1/index.html" | cut -d'"' -f2 ;;
    af-zirud.js) grep -o 'src="af-zirud\.[0-9a-f]\{16\}\.js"' "$1/index.html" | cut -d'"' -f2 ;;
    af-zirud.wasm) grep -o 'data-wasm="af-zirud\.[0-9a-f]\{16\}\.wasm"' "$1/index.html" | cut -d'"' -f2 ;;
    preview.png) grep -o '<img src="preview\.[0-9a-f]\{16\}\.png"' "$1/index.html" | cut -d'"' -f2 ;;
    *) echo "$2" ;;
  esac
}
samefiles() {  # [FOLDER]
  local f folder="$work/${1:-folder}" name
  for f in page.css af-zirud.js af-zirud.wasm favicon.svg; do
    name="$(named "$folder" "$f")"
    [ -n "$name" ] && cmp -s "$page/$f" "$folder/$name" || return 1
  done
}
check "page writes the folder: the page's files and the picture file as it is" \
  'samefiles && cmp -s "$sample" "$work/folder/af-zirud.000"'
# A PNG's width and height, from its header.
pngsize() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }
preview="$(named "$work/folder" preview.png)"
check "and the preview, 1200x630, named by its hash, the 180x180 home-screen icon and the app's 192x192 and 512x512" \
  '[ -n "$preview" ] && [ "$(pngsize "$work/folder/$preview")" = 1200x630 ] &&
   [ "$(pngsize "$work/folder/apple-touch-icon.png")" = 180x180 ] && [ "$(pngsize "$work/folder/icon-192.png")" = 192x192 ] &&
   [ "$(pngsize "$work/folder/icon-512.png")" = 512x512 ] && [ ! -e "$work/folder/preview.png" ]'
check "index.html links the preview beside it" 'grep -q "<meta property=\"og:image\" content=\"$preview\">" "$work/folder/index.html"'
check "and the service worker and the manifest are beside it" \
  'grep -q "\"$(named "$work/folder" af-zirud.wasm)\"" "$work/folder/offline.js" &&
   grep -q "\"name\": \"af-zirud\"" "$work/folder/manifest.webmanifest"'
"$tool" page --url https://example.org/memorial "$sample" "$work/addressed" 2>"$work/err"
check "page --url makes the preview's address absolute, an address without its slash the folder's ($(head -c 160 "$work/err"))" \
  'grep -q "<meta property=\"og:image\" content=\"https://example.org/memorial/$preview\">" "$work/addressed/index.html" &&
   grep -q "<meta property=\"og:url\" content=\"https://example.org/memorial/\">" "$work/addressed/index.html" &&
   grep -q "<link rel=\"canonical\" href=\"https://example.org/memorial/\">" "$work/addressed/index.html"'
"$tool" page --title "Amber <Falcon>" "$sample" "$work/titled" 2>"$work/err"
check "page --title names the memorial ($(head -c 160 "$work/err"))" \
  'grep -q "<title>Amber &lt;Falcon&gt;</title>" "$work/titled/index.html" &&
   grep -q "\"name\": \"Amber \\\\u003cFalcon>\"" "$work/titled/manifest.webmanifest"'
chmod 600 "$work/folder/af-zirud.000"
check "a second run over the folder replaces its files, each keeping its mode" \
  '"$tool" page "$sample" "$work/folder" && [ "$(stat -c %a "$work/folder/af-zirud.000")" = 600 ] &&
   [ "$(stat -c %a "$work/folder/index.html")" = "$(umask -S >/dev/null; printf "%o" $((0666 & ~0$(umask))))" ]'
check "a new folder's files get 0666 less the umask" \
  '(umask 027 && "$tool" page "$sample" "$work/masked") && [ "$(stat -c %a "$work/masked/index.html")" = 640 ] &&
   [ "$(stat -c %a "$work/masked/$(named "$work/masked" preview.png)")" = 640 ]'

# A link planted in the folder, under each of the page's names, is replaced
# itself: the decoy it points at (in this scratch folder) stays untouched.
mkdir -p "$work/planted"
plantednames=(index.html "$(named "$work/folder" page.css)" "$(named "$work/folder" af-zirud.js)"
              "$(named "$work/folder" af-zirud.wasm)" favicon.svg apple-touch-icon.png manifest.webmanifest offline.js
              af-zirud.000 "$preview")
for f in "${plantednames[@]}"; do
  printf 'decoy %s\n' "$f" >"$work/decoy-$f"
  ln -s "$work/decoy-$f" "$work/planted/$f"
done
"$tool" page "$sample" "$work/planted" 2>"$work/err"
planted() {
  local f
  for f in "${plantednames[@]}"; do
    [ "$(cat "$work/decoy-$f")" = "decoy $f" ] && [ -f "$work/planted/$f" ] && [ ! -L "$work/planted/$f" ] || return 1
  done
  samefiles planted && cmp -s "$sample" "$work/planted/af-zirud.000"
}
check "links planted in the folder are replaced, their targets untouched ($(head -c 160 "$work/err"))" planted
# The folder itself may be a link the user made.
mkdir -p "$work/realfolder"
ln -s "$work/realfolder" "$work/linkedfolder"
check "a folder named through the user's link is written where it points" \
  '"$tool" page "$sample" "$work/linkedfolder" && [ -L "$work/linkedfolder" ] && samefiles realfolder'
# The one file named on the command line: a link there is followed, as cp does.
printf 'old\n' >"$work/single-target.html"
ln -s "$work/single-target.html" "$work/single-link.html"
check "page --single follows a link named on the command line" \
  '"$tool" page --single "$sample" "$work/single-link.html" && [ -L "$work/single-link.html" ] && grep -q "<style>body{}" "$work/single-target.html"'

# A write that fails part-way (here the file size limit, as a full disk would
# stop it) leaves the earlier page whole and nothing new beside it.
mkdir -p "$work/whole"
"$tool" page "$sample" "$work/whole"
cp -a "$work/whole" "$work/whole-before"
# The new page's files before the one that fails differ from the earlier ones.
cp "$page/af-zirud.wasm" "$work/small.wasm"
head -c 300000 /dev/zero >>"$page/af-zirud.wasm"
printf 'body{color:red}\n' >"$page/page.css"
# With SIGXFSZ ignored, and at its default as a shell leaves it (the tool
# then ignores it itself while it writes, rather than be ended by it).
for xfsz in --ignore-signal=XFSZ --default-signal=XFSZ; do
  (ulimit -f 200; exec env "$xfsz" "$tool" page "$sample" "$work/whole") >"$work/out" 2>"$work/err"
  status=$?
  check "a write that fails part-way ($xfsz): status 2, one line naming the file ($(head -c 160 "$work/err"))" \
    '[ "$status" = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "af-zirud\.[0-9a-f]\{16\}\.wasm: File too large" "$work/err"'
  check "and the earlier page is whole, with no new file beside it" \
    'diff -r "$work/whole-before" "$work/whole" >/dev/null'
done
cp "$work/small.wasm" "$page/af-zirud.wasm"
printf 'body{}\n' >"$page/page.css"

# --- Whole or not at all, in folders others can write --------------------
# A page of another picture and another style to be replaced: a picture of
# 500 yellow pixels, and the new page's style under a new (hashed) name.
{ head -c 128 "$sample"; printf '\xc1\x0e%.0s' $(seq 500); } >"$work/other.000"
"$tool" page --url https://example.org/earlier/ "$work/other.000" "$work/earlier" 2>"$work/err"
printf 'body{color:navy}\n' >"$page/page.css"
# index.html is renamed into place after every file it links, into a new
# folder and over an earlier page alike.
rm -f "$work/calls" && cp -a "$work/earlier" "$work/over"
AFZ_SHIM_LOG="$work/calls" LD_PRELOAD="$shim" "$tool" page "$sample" "$work/fresh" 2>"$work/err" &&
  AFZ_SHIM_LOG="$work/calls" LD_PRELOAD="$shim" "$tool" page "$sample" "$work/over" 2>>"$work/err"
status=$?
check "index.html is placed last, in a new folder and over an earlier page ($(grep -c '/index.html$' "$work/calls") renames onto it)" \
  '[ $status = 0 ] && [ "$(grep "^rename " "$work/calls" | grep -c "/fresh/index.html$")" = 1 ] &&
   [ "$(grep "^rename .*/fresh/" "$work/calls" | tail -n1)" = "$(grep "^rename .*/fresh/index.html$" "$work/calls")" ] &&
   [ "$(grep "^rename .*/over/" "$work/calls" | tail -n1)" = "$(grep "^rename .*/over/index.html$" "$work/calls")" ]'
# Each rename failing in turn (the shim fails the Nth), with the file
# system's swap of two names and without it (the old file then set aside
# first): status 2, one line, and the folder the earlier page again, with no
# temporary beside it; past the last rename, the new page.
for swap in with without; do
  rolledback=0 n=0
  while [ $n -lt 30 ]; do
    n=$((n + 1))
    rm -rf "$work/faulty" && cp -a "$work/earlier" "$work/faulty"
    if [ $swap = with ]; then unset AFZ_SHIM_NO_SWAP; else export AFZ_SHIM_NO_SWAP=1; fi
    AFZ_SHIM_FAIL_RENAME=$n LD_PRELOAD="$shim" "$tool" page "$sample" "$work/faulty" 2>"$work/err"
    status=$?
    unset AFZ_SHIM_NO_SWAP
    [ $status = 0 ] && break
    if [ $status = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "renaming into place: Input/output error" "$work/err" &&
       diff -r "$work/earlier" "$work/faulty" >/dev/null; then
      rolledback=$((rolledback + 1))
    else
      bad "rename $n failing ($swap the swap): status $status, $(head -c 200 "$work/err"), $(diff -r "$work/earlier" "$work/faulty" | head -n3)"
    fi
  done
  check "each of the $((n - 1)) renames failing ($swap the swap) leaves the earlier page whole, told in one line ($rolledback put back)" \
    '[ $rolledback = $((n - 1)) ] && [ $rolledback -ge 7 ]'
  check "and past the last one, the new page is placed ($swap the swap)" \
    '[ $status = 0 ] && cmp -s "$sample" "$work/faulty/af-zirud.000" && [ -z "$(ls -A "$work/faulty" | grep "^\.afz")" ]'
done
# A folder raced into each name in turn, between the check and the rename
# (the shim makes it, as another user would in a shared folder): the page is
# refused in one line, every other name is the earlier page's again, and no
# temporary is left.
raced=0
for n in 1 2 3 4 5 6 7; do
  rm -rf "$work/faulty" && cp -a "$work/earlier" "$work/faulty"
  AFZ_SHIM_RACE_FOLDER=$n LD_PRELOAD="$shim" "$tool" page "$sample" "$work/faulty" 2>"$work/err"
  status=$?
  # Each name the earlier page's file or the one raced folder, no other.
  folders=0 other=0
  for f in $( (cd "$work/earlier" && printf '%s\n' * .[!.]*; cd "$work/faulty" && printf '%s\n' * .[!.]*) | sort -u); do
    [ -e "$work/earlier/$f" ] || [ -e "$work/faulty/$f" ] || continue
    if [ -d "$work/faulty/$f" ]; then folders=$((folders + 1))
    elif ! cmp -s "$work/earlier/$f" "$work/faulty/$f"; then other=$((other + 1)); fi
  done
  if [ $status = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && [ $folders = 1 ] && [ $other = 0 ]; then
    raced=$((raced + 1))
  else
    bad "a folder raced into rename $n's name: status $status, $(head -c 200 "$work/err"), $(ls -A "$work/faulty" | tr '\n' ' ')"
  fi
done
check "a folder raced into any of the page's names after the check leaves the earlier page ($raced of 7)" '[ $raced = 7 ]'
printf 'body{}\n' >"$page/page.css"

# A file planted by another user (60001) at one of the page's names (they are
# hashes of the content, so known beforehand), mode 0666, in a sticky and in a
# group-shared folder: the page's file there is root's, with the umask's mode.
js="$(named "$work/folder" af-zirud.js)"
for shared in 1777 2775; do
  mkdir "$work/planted$shared" && chmod "$shared" "$work/planted$shared"
  printf 'alert(1)\n' >"$work/planted$shared/$js"
  chown 60001:60001 "$work/planted$shared/$js" && chmod 666 "$work/planted$shared/$js"
  masked=$(umask) && umask 022
  "$tool" page "$sample" "$work/planted$shared" 2>"$work/err"
  status=$?
  umask "$masked"
  check "a script planted by another user in a $shared folder is replaced by root's, 0644 ($(stat -c '%a %u' "$work/planted$shared/$js"))" \
    '[ $status = 0 ] && [ "$(stat -c "%a %u" "$work/planted$shared/$js")" = "644 0" ] && cmp -s "$page/af-zirud.js" "$work/planted$shared/$js"'
done
# OUTDIR itself a link that another user planted in a sticky folder: not
# followed, as the kernel's protected_symlinks rule would not follow it.
mkdir "$work/stickyroot" "$work/decoysite" && chmod 1777 "$work/stickyroot"
ln -s "$work/decoysite" "$work/stickyroot/site" && chown -h 60001:60001 "$work/stickyroot/site"
"$tool" page "$sample" "$work/stickyroot/site" 2>"$work/err"
status=$?
check "an OUTDIR link another user planted in a sticky folder is not followed, in one line (status $status)" \
  '[ $status = 2 ] && [ "$(cat "$work/err")" = "af-zirud-picture: page: $work/stickyroot/site: a link in a shared folder that neither you nor the folder'"'"'s owner made: not followed" ] &&
   [ -z "$(ls -A "$work/decoysite")" ]'
# OUTDIR new, below such a link part-way along it: nothing is made through
# the link, not even the empty folder, and nothing is followed further.
mkdir "$work/stickymid" "$work/decoymid" && chmod 1777 "$work/stickymid"
ln -s "$work/decoymid" "$work/stickymid/site" && chown -h 60001:60001 "$work/stickymid/site"
"$tool" page "$sample" "$work/stickymid/site/memorial" 2>"$work/err"
status=$?
check "a link another user planted part-way along a new OUTDIR in a sticky folder gets no folder made through it (status $status)" \
  '[ $status = 2 ] && grep -q "stickymid/site/memorial: a link in a shared folder that neither you nor the folder.s owner made: not followed" "$work/err" &&
   [ -z "$(ls -A "$work/decoymid")" ]'
# Run as nobody: a sticky folder lets nobody replace root's file, so one of
# the page's names held by root stops the page before anything is placed.
chmod 755 "$work" && chmod -R a+rX "$install" && cp "$work/other.000" "$work/theirs-earlier.000" && cp "$sample" "$work/theirs-new.000" &&
  chmod 644 "$work/theirs-earlier.000" "$work/theirs-new.000"
mkdir "$work/sharedsite" && chmod 1777 "$work/sharedsite"
asnobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$tool" "$@"; }
asnobody page "$work/theirs-earlier.000" "$work/sharedsite" 2>"$work/err"
chown 0:0 "$work/sharedsite/favicon.svg" && cp -a "$work/sharedsite" "$work/sharedsite-before"
asnobody page "$work/theirs-new.000" "$work/sharedsite" 2>"$work/err"
status=$?
check "another user's file at a page's name in a sticky folder stops it before anything is placed (status $status)" \
  '[ $status = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "sharedsite/favicon.svg: another user.s, in a sticky folder: Operation not permitted" "$work/err" &&
   diff -r "$work/sharedsite-before" "$work/sharedsite" >/dev/null'

# The page reads 4 MiB of a picture: exactly that is taken, a byte more is not.
head -c 128 "$sample" >"$work/limit.000"
head -c $((4194304 - 128)) /dev/zero >>"$work/limit.000"
check "a picture of exactly 4,194,304 bytes goes into a page" '"$tool" page --single "$work/limit.000" "$work/limit.html"'
printf '\0' >>"$work/limit.000"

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
failure "a picture a byte over 4 MiB" "larger than the 4 MiB a page reads" "$tool" page --single "$work/limit.000" "$work/x5.html"
: >"$work/empty.000"
head -c 128 "$sample" >"$work/header.000"
failure "an empty picture" "the picture is empty: its page would be black" "$tool" page "$work/empty.000" "$work/x6"
failure "a picture that is only its header" "only a header: its page would be black" "$tool" page --single "$work/header.000" "$work/x7.html"
failure "--row on a photo" "for text-mode art" "$tool" page --row 3 "$work/sample.png" "$work/x2"
failure "a folder page to standard output" "-: the page is a folder of files, not standard output" "$tool" page "$sample" -
failure "a title with a control character" "--title takes" "$tool" page --title $'a\tb' "$sample" "$work/x8"
# Written into the page's own files, the page would stand in for them: by
# their folder's name, through a link to it, or as one file in it.
ln -s "$page" "$work/pagelink"
failure "the page into its own files' folder" "the page's own files are there" "$tool" page "$sample" "$page"
failure "the page into its own files' folder through a link" "the page's own files are there" "$tool" page "$sample" "$work/pagelink"
failure "the one-file page into its own files' folder" "the page's own files are there" "$tool" page --single "$sample" "$page/index.html"
check "and the page's own files are as they were" 'samefiles && [ ! -e "$page/offline.js" ] && grep -q "<title>af-zirud</title>" "$page/index.html"'
# A pipe gives its bytes once: the header that says it is a picture, then the
# rest, all of it.
check "a picture from a pipe goes in whole" \
  '"$tool" page --single /proc/self/fd/3 "$work/piped.html" 3< <(cat "$sample") && cmp -s "$work/piped.html" "$work/one.html"'
failure "a pipe that is not a picture" "not a picture file" "$tool" page /proc/self/fd/3 "$work/x9" 3< <(printf 'not a picture')
# Standard output that fails: told once, as standard output (a full device of
# the scratch folder's own, made as root as CI runs).
mknod "$work/full" c 1 7
"$tool" page --single "$sample" - >"$work/full" 2>"$work/err"
status=$?
check "page --single to a standard output that fails: status 2, one line ($(head -c 160 "$work/err"))" \
  '[ "$status" = 2 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "page: standard output: No space left on device" "$work/err"'
nonewritten() {
  local f
  for f in x1 x2 no x5.html x6 x7.html x8 x9 -; do [ ! -e "$work/$f" ] || return 1; done
}
check "and nothing was written for them" nonewritten
mv "$page" "$work/moved"
failure "without the page's files" "page's files are not installed" "$tool" page "$sample" "$work/x3"
mv "$work/moved" "$page"
printf 'x = "</script>";\n' >"$page/af-zirud.js"
failure "a script that cannot go inline" "cannot be put inline" "$tool" page --single "$sample" "$work/x4.html"
summary pagetool
