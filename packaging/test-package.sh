#!/usr/bin/env bash
# Builds the .deb and checks it the way a user meets it, without touching the
# machine's own package database: installed with dpkg into a scratch root
# (its own admin directory), its programs run from there, then removed.
#   test-package.sh [BUILD-DIR]   (where the package is built; default a scratch one)
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/tests/lib/harness.sh"
harness_init

deb=$(AFZ_PACKAGE_BUILD="${1:-$work/build}" "$here/scripts/package.sh" "$work/package" 2>"$work/package.log")
check "cpack builds the package" '[ -f "$deb" ]'
[ -f "$deb" ] || { cat "$work/package.log"; summary package; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
check "it depends on SDL2, GdkPixbuf and libpng, not SDL2_image ($depends)" \
  '[[ "$depends" == *libsdl2-2.0-0* && "$depends" == *libgdk-pixbuf-2.0-0* && "$depends" == *libpng16-16* && "$depends" != *sdl2-image* ]]'

root="$work/root" admin="$work/root/var/lib/dpkg"
mkdir -p "$admin/updates" "$admin/info" && : >"$admin/status"
dpkg=(dpkg --root="$root" --admindir="$admin" --force-not-root --force-depends --force-script-chrootless --log=/dev/null)
check "it installs cleanly" '"${dpkg[@]}" -i "$deb" >"$work/install.log" 2>&1'
for f in usr/bin/af-zirud usr/bin/af-zirud-picture usr/share/af-zirud/af-zirud.000 \
         usr/share/man/man6/af-zirud.6.gz usr/share/man/man1/af-zirud-picture.1.gz \
         usr/share/applications/af-zirud.desktop usr/share/icons/hicolor/128x128/apps/af-zirud.png; do
  check "it installs /$f" '[ -s "$root/$f" ]'
done
check "af-zirud-picture --version runs from the installed files" \
  '"$root/usr/bin/af-zirud-picture" --version | grep -q "^af-zirud-picture [0-9]"'
desktop="$root/usr/share/applications/af-zirud.desktop"
# make reads images through a module it finds relative to the installed program.
check "af-zirud-picture make reads an image from the installed files" \
  '"$root/usr/bin/af-zirud-picture" make "$root/usr/share/icons/hicolor/128x128/apps/af-zirud.png" "$work/icon.000" &&
   "$root/usr/bin/af-zirud-picture" check "$work/icon.000" >/dev/null'
check "the desktop entry starts the show in the sample's folder" \
  'grep -qx "Exec=af-zirud" "$desktop" && grep -qx "Path=/usr/share/af-zirud" "$desktop"'
# The desktop entry's command line, in its folder, with no display to open.
showerr="$work/err"
(cd "$root/usr/share/af-zirud" && env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/af-zirud" </dev/null >"$work/out" 2>"$work/err")
status=$?
check "the installed show takes its error path without a display (status $status)" \
  '[ "$status" = 255 ] && grep -q "BGI Error: Graphics not initialized" "$work/out"'
# And in a real window, from the desktop entry's folder, as the menu starts
# it: no terminal, so the credits stand in the window until a second key.
startxvfb
(cd "$root/usr/share/af-zirud" && exec "$root/usr/bin/af-zirud" </dev/null >"$work/out" 2>"$work/err") &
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
check "the manual page reads" 'zcat "$root/usr/share/man/man6/af-zirud.6.gz" | grep -q "^.SH EXIT STATUS"'
check "it removes cleanly" '"${dpkg[@]}" -r af-zirud >"$work/remove.log" 2>&1 && [ ! -e "$root/usr/bin/af-zirud" ] && [ ! -e "$root/usr/share/af-zirud" ]'
echo "package: $(du -k "$deb" | cut -f1) KiB, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
summary package
