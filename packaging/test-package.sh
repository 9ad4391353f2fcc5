#!/usr/bin/env bash
# Builds the .deb and checks it the way a user meets it, without touching the
# machine's own package database: installed with dpkg into a scratch root
# (its own admin directory), its programs run from there, then removed.
#   test-package.sh [BUILD-DIR]   (where the package is built; default a scratch one)
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/tests/lib/harness.sh"
needs lintian chromium xdotool
harness_init

deb=$(AFZ_PACKAGE_BUILD="${1:-$work/build}" "$here/scripts/package.sh" "$work/package" 2>"$work/package.log")
check "cpack builds the package" '[ -f "$deb" ]'
[ -f "$deb" ] || { cat "$work/package.log"; summary package; exit 1; }
# Debian's own checks, errors and warnings both.
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.log" 2>&1
status=$?
check "lintian finds no error and no warning (status $status)" '[ "$status" = 0 ]'
[ "$status" = 0 ] || cat "$work/lintian.log"
dpkg-deb -c "$deb" >"$work/contents"
check "the package is a game: section games, its programs in /usr/games, none in /usr/bin" \
  '[ "$(dpkg-deb -f "$deb" Section)" = games ] && grep -q " \./usr/games/af-zirud$" "$work/contents" &&
   ! grep -q " \./usr/bin/." "$work/contents"'
check "its maintainer has an address off this machine" '! dpkg-deb -f "$deb" Maintainer | grep -qi localhost'
depends=$(dpkg-deb -f "$deb" Depends)
# Debian 13's libraries of the 64-bit time move have a t64 after the name.
check "it depends on SDL2, GdkPixbuf, GLib, libpng, giflib, libansilove and libgd, not SDL2_image ($depends)" \
  '[[ "$depends" == *libsdl2-2.0-0* && "$depends" == *libgdk-pixbuf-2.0-0* && "$depends" == *libglib2.0-0* &&
     "$depends" == *libpng16-16* && "$depends" == *libgif7* && "$depends" == *libansilove1* && "$depends" == *libgd3* &&
     "$depends" != *sdl2-image* ]]'

root="$work/root" admin="$work/root/var/lib/dpkg"
mkdir -p "$admin/updates" "$admin/info" && : >"$admin/status"
dpkg=(dpkg --root="$root" --admindir="$admin" --force-not-root --force-depends --force-script-chrootless --log=/dev/null)
check "it installs cleanly" '"${dpkg[@]}" -i "$deb" >"$work/install.log" 2>&1'
for f in usr/games/af-zirud usr/games/af-zirud-picture usr/share/af-zirud/af-zirud.000 \
         usr/share/man/man6/af-zirud.6.gz usr/share/man/man1/af-zirud-picture.1.gz \
         usr/share/applications/af-zirud.desktop usr/share/icons/hicolor/128x128/apps/af-zirud.png \
         usr/share/doc/af-zirud/copyright usr/share/doc/af-zirud/changelog.gz \
         usr/share/af-zirud/page/index.html usr/share/af-zirud/page/page.css usr/share/af-zirud/page/favicon.svg \
         usr/share/af-zirud/page/af-zirud.js usr/share/af-zirud/page/af-zirud.wasm; do
  check "it installs /$f" '[ -s "$root/$f" ]'
done
check "af-zirud-picture --version runs from the installed files" \
  '"$root/usr/games/af-zirud-picture" --version | grep -q "^af-zirud-picture [0-9]"'
desktop="$root/usr/share/applications/af-zirud.desktop"
# make reads images through a module it finds relative to the installed program.
check "af-zirud-picture make reads an image from the installed files" \
  '"$root/usr/games/af-zirud-picture" make "$root/usr/share/icons/hicolor/128x128/apps/af-zirud.png" "$work/icon.000" &&
   "$root/usr/games/af-zirud-picture" check "$work/icon.000" >/dev/null'
# And text-mode art through the other module.
printf '\033[1;33;44m af-zirud \033[0m\r\n' >"$work/art.ans"
check "af-zirud-picture make draws text-mode art from the installed files" \
  '"$root/usr/games/af-zirud-picture" make "$work/art.ans" "$work/art.000" &&
   "$root/usr/games/af-zirud-picture" check "$work/art.000" >/dev/null'
check "the desktop entry starts the show in the sample's folder" \
  'grep -qx "Exec=af-zirud" "$desktop" && grep -qx "Path=/usr/share/af-zirud" "$desktop"'
# The desktop entry's command line, in its folder, with no display to open.
showerr="$work/err"
(cd "$root/usr/share/af-zirud" && env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/games/af-zirud" </dev/null >"$work/out" 2>"$work/err")
status=$?
check "the installed show takes its error path without a display (status $status)" \
  '[ "$status" = 255 ] && grep -q "BGI Error: Graphics not initialized" "$work/out"'
# And in a real window, from the desktop entry's folder, as the menu starts
# it: no terminal, so the credits stand in the window until a second key.
startxvfb
(cd "$root/usr/share/af-zirud" && exec "$root/usr/games/af-zirud" </dev/null >"$work/out" 2>"$work/err") &
show=$!
track "$show"
window=$(windowof "$show")
sleep 1.2
[ -n "$window" ] && xdotool key --window "$window" space
sleep 0.5
screenshot "$window" "$work/text.png"
# At scale 1 the two credit rows are the window's rows 0-38.
credit=$(colours "$work/text.png" 640x39+0+0 2>/dev/null)
check "the installed show runs in a window from the entry's folder and a key brings the credits there ($credit)" \
  '[ -n "$window" ] && kill -0 "$show" 2>/dev/null && [ "$credit" = "#000000 #555555 " ]'
[ -n "$window" ] && xdotool key --window "$window" space 2>/dev/null
waitfor "$show" 3
check "a second key ends it (status $status), the credits on standard output too" \
  '[ "$status" = 0 ] && grep -q "^Coding: Zorv \[Drem\]" "$work/out"'
# A memorial page from a photo, with the tool as the package holds it: the
# .deb unpacked into a folder of its own, nothing installed.
unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked"
tool="$unpacked/usr/games/af-zirud-picture"
convert -size 800x600 gradient:navy-gold -fill white -draw "circle 400,300 400,120" "$work/photo.jpg"
check "the unpacked tool makes a page folder from a photo" \
  '"$tool" page --dither "$work/photo.jpg" "$work/memorial" 2>"$work/page.err" &&
   [ -s "$work/memorial/index.html" ] && ls "$work"/memorial/preview.*.png >/dev/null && ls "$work"/memorial/af-zirud.*.wasm >/dev/null'
check "the page's picture is what make makes of the photo" \
  '"$tool" make --dither "$work/photo.jpg" "$work/photo.000" && cmp -s "$work/photo.000" "$work/memorial/af-zirud.000"'
check "and the one-file page" '"$tool" page --single "$work/memorial/af-zirud.000" "$work/memorial.html"'
"$tool" render "$work/memorial/af-zirud.000" "$work/expected.png"
check "the pages show the picture in Chromium as render draws it" \
  'node "$here/tests/web/madepage.test.js" "$work/memorial" "$work/memorial.html" "$work/expected.png" >"$work/browser.log" 2>&1'
grep -q "FAIL\|Error" "$work/browser.log" && cat "$work/browser.log"
# The tool alone, without the package's data folder: one line and status 2.
mkdir -p "$work/alone/bin" && cp "$tool" "$work/alone/bin/"
"$work/alone/bin/af-zirud-picture" page "$work/photo.000" "$work/nopage" 2>"$work/alone.err"
status=$?
check "a tool without the page's files says so and exits 2 (status $status: $(head -c 200 "$work/alone.err"))" \
  '[ "$status" = 2 ] && [ "$(wc -l <"$work/alone.err")" = 1 ] && grep -q "page.s files are not installed" "$work/alone.err" &&
   [ ! -e "$work/nopage" ]'
check "the manual page reads" 'zcat "$root/usr/share/man/man6/af-zirud.6.gz" | grep -q "^.SH EXIT STATUS"'
check "it removes cleanly" '"${dpkg[@]}" -r af-zirud >"$work/remove.log" 2>&1 && [ ! -e "$root/usr/games/af-zirud" ] && [ ! -e "$root/usr/share/af-zirud" ]'
echo "package: $(du -k "$deb" | cut -f1) KiB, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
summary package
