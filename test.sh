#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, tool interop with netpbm
# and ImageMagick, and the end-to-end tests of the real program under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/packages.sh"
ensure_packages "${build_packages[@]}" libx11-dev xvfb xauth xdotool imagemagick netpbm
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$here/build" -j"$(nproc)"
ctest --test-dir "$here/build" --output-on-failure -j"$(nproc)"
