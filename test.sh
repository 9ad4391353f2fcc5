#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, tool interop with netpbm
# and ImageMagick, and the end-to-end tests of the real program under Xvfb;
# the web page in headless Chromium; the Windows program under Wine;
# then a minute of fuzzing the picture decoder, and the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   ./test.sh          all of it
#   ./test.sh quick    the plain build's tests only
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/packages.sh"
ensure_packages "${build_packages[@]}" libx11-dev xvfb xauth xdotool imagemagick netpbm bc procps clang libclang-rt-14-dev dpkg-dev file time valgrind ansilove ffmpeg python3
# The package's test: Debian's checks, and the page it carries in Chromium.
ensure_packages lintian chromium
jobs="${JOBS:-$(nproc)}"

echo "== Tests"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAFZ_WEB_TESTS=ON >/dev/null
cmake --build "$here/build" -j"$jobs"
ctest --test-dir "$here/build" --output-on-failure -j"$jobs" -LE web
[ "${1:-}" = quick ] && exit 0

echo "== The web page in headless Chromium and Debian's firefox-esr"
ensure_packages firefox-esr
"$here/web.sh" "$here/build-web/page" >/dev/null
ctest --test-dir "$here/build" --output-on-failure -L web

echo "== The Windows program under Wine"
ensure_packages wine wine64
"$here/windows.sh" "$here/build-windows/out" >/dev/null
"$here/tests/windows/wine.sh" "$here/build-windows/out" "$here/build/tools/af-zirud-picture" "$here/samples/af-zirud.000" \
  "$here/build/tests/closewindow"

echo "== Fuzzing the picture decoder"
"$here/scripts/fuzz.sh" 60

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DAFZ_SANITIZE=address,undefined -DAFZ_BENCH=OFF >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs"
