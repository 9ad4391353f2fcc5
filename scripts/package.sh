#!/usr/bin/env bash
# Builds the Debian package:   scripts/package.sh [OUTPUT-DIR]
# Builds the web page (web.sh, into the build folder's page/), configures
# build-package/ (or $AFZ_PACKAGE_BUILD) for /usr, builds, runs CPack, and
# prints the path of the .deb (in OUTPUT-DIR, default the build folder).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/scripts/jobs.sh"
. "$here/scripts/packages.sh"
. "$here/scripts/sourcedate.sh"
# CPack finds the libraries the programs need (for Depends) with `file`; the
# page's build needs its own, installed in the same go, so that one line
# tells the whole.
ensure_packages "${build_packages[@]}" dpkg-dev file "${web_packages[@]}"
build="${AFZ_PACKAGE_BUILD:-$here/build-package}"
out="$(realpath -m "${1:-$build}")"
# The page's files, which the package installs for af-zirud-picture page.
"$here/web.sh" "$build/page" "$build/maker" >&2
# Debian's hardening flags, all of them, as dpkg-buildflags gives them to a
# package build. The packaged tool finds the page's files where the package
# puts them, never in this tree.
# Asked from the source tree, as a package build asks them, they map its path
# to "." in what the compiler writes, so that no build's folder is in a
# file of the package.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(cd "$here" && dpkg-buildflags --get CPPFLAGS) $(cd "$here" && dpkg-buildflags --get CXXFLAGS)"
ldflags="$(cd "$here" && dpkg-buildflags --get LDFLAGS)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DAFZ_TESTS=OFF -DAFZ_BENCH=OFF -DAFZ_PAGE_FILES="$build/page" -DAFZ_MAKER_FILES="$build/maker" -DAFZ_PAGE_BUILDTREE= >&2
cmake --build "$build" -j"$jobs" >&2
(cd "$build" && cpack -B "$out" >&2)
ls "$out"/af-zirud_*.deb
