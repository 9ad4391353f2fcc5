#!/usr/bin/env bash
# Builds af-zirud and starts it on the sample picture, or in DIR, a folder
# holding your own af-zirud.000:   ./run.sh [DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/packages.sh"
ensure_packages "${build_packages[@]}"
echo "Building af-zirud in $here/build" >&2
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The build's own progress lines, on standard error: standard output stays the show's.
cmake --build "$here/build" -j"$(nproc)" --target af-zirud samplepicture >&2
cd "${1:-$here/build}"
exec "$here/build/show/af-zirud"
