#!/usr/bin/env bash
# Builds the .deb and checks it the way a user meets it, without touching the
# machine's own package database: installed with dpkg into a scratch root
# (its own admin directory), its programs run from there, then removed.
#   test-package.sh
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { if eval "$2"; then passed=$((passed + 1)); echo "PASS: $1"; else failed=$((failed + 1)); echo "FAIL: $1"; fi; }

deb=$("$here/scripts/package.sh" "$work/package" 2>"$work/package.log")
check "cpack builds the package" '[ -f "$deb" ]'
[ -f "$deb" ] || { echo "package: $passed passed, $failed failed"; exit 1; }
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
check "the desktop entry starts the show in the sample's folder" \
  'grep -qx "Exec=af-zirud" "$desktop" && grep -qx "Path=/usr/share/af-zirud" "$desktop"'
# The desktop entry's command line, in its folder, with no display to open.
(cd "$root/usr/share/af-zirud" && env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/af-zirud" >"$work/out" 2>"$work/err")
status=$?
check "the installed show takes its error path without a display (status $status)" \
  '[ "$status" = 255 ] && grep -q "BGI Error: Graphics not initialized" "$work/out"'
# And in a real window, from the desktop entry's folder, as the menu starts it.
exec 5<>"$work/displayfd"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
(cd "$root/usr/share/af-zirud" && DISPLAY=":$(head -n1 "$work/displayfd")" exec "$root/usr/bin/af-zirud" >"$work/out" 2>"$work/err") &
show=$!
window=""
for _ in $(seq 200); do
  window=$(DISPLAY=":$(head -n1 "$work/displayfd")" xdotool search --name '^af-zirud$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.02
done
sleep 1.2
DISPLAY=":$(head -n1 "$work/displayfd")" xdotool key --window "$window" space
wait "$show"
status=$?
kill "$xvfb" 2>/dev/null
check "the installed show runs in a window from the entry's folder and ends on a key (status $status)" \
  '[ -n "$window" ] && [ "$status" = 0 ] && grep -q "^Coding: Zorv \[Drem\]" "$work/out"'
check "the manual page reads" 'zcat "$root/usr/share/man/man6/af-zirud.6.gz" | grep -q "^.SH EXIT STATUS"'
check "it removes cleanly" '"${dpkg[@]}" -r af-zirud >"$work/remove.log" 2>&1 && [ ! -e "$root/usr/bin/af-zirud" ] && [ ! -e "$root/usr/share/af-zirud" ]'
echo "package: $(du -k "$deb" | cut -f1) KiB, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
