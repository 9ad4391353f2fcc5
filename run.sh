#!/usr/bin/env bash
# Builds af-zirud and starts it on the sample picture, or in DIR, a folder
# holding your own af-zirud.000:   ./run.sh [DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/packages.sh"
ensure_packages "${build_packages[@]}"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target af-zirud samplepicture >/dev/null
cd "${1:-$here/build}"
exec "$here/build/show/af-zirud"
