#!/usr/bin/env bash
# Builds the Debian package:   scripts/package.sh [OUTPUT-DIR]
# Configures build-package/ (or $AFZ_PACKAGE_BUILD) for /usr, builds, runs
# CPack, and prints the path of the .deb (in OUTPUT-DIR, default the build
# folder).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/packages.sh"
# CPack finds the libraries the programs need (for Depends) with `file`.
ensure_packages "${build_packages[@]}" dpkg-dev file
build="${AFZ_PACKAGE_BUILD:-$here/build-package}"
out="$(realpath -m "${1:-$build}")"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DAFZ_TESTS=OFF -DAFZ_BENCH=OFF >&2
cmake --build "$build" -j"$(nproc)" >&2
(cd "$build" && cpack -B "$out" >&2)
ls "$out"/af-zirud_*.deb
