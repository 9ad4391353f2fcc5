#!/usr/bin/env bash
# Builds the Windows programs with Debian's mingw-w64: the show, af-zirud.exe,
# and the picture tool, af-zirud-picture.exe, each one static executable, and
# af-zirud-windows.zip with both, the sample picture, a README.txt and the
# licences of the libraries in the tool (LICENSES.txt). The tool carries the
# web page's files, which ./web.sh builds first.
#   ./windows.sh [OUTDIR]     (default: build-windows/out)     JOBS=N: parallel build jobs
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/jobs.sh"
. "$here/scripts/packages.sh"
. "$here/scripts/sourcedate.sh"
ensure_packages cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 zip
build="$here/build-windows"
out="$(mkdir -p "${1:-$build/out}" && cd "${1:-$build/out}" && pwd)"
# The pinned sources the tool is built from, checked before anything is unpacked.
(cd "$here/vendor" && sha256sum --quiet -c SHA256SUMS)
"$here/web.sh" "$here/build-web/page" >/dev/null

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_TOOLCHAIN_FILE="$here/packaging/windows/mingw-w64.cmake" -DAFZ_TESTS=OFF -DAFZ_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"
x86_64-w64-mingw32-strip -o "$out/af-zirud.exe" "$build/show/af-zirud.exe"
x86_64-w64-mingw32-strip -o "$out/af-zirud-picture.exe" "$build/tools/windows/af-zirud-picture.exe"
x86_64-w64-mingw32-strip -o "$out/af-zirud-holdopen.exe" "$build/tools/windows/af-zirud-holdopen.exe"
x86_64-w64-mingw32-strip -o "$out/af-zirud-frametimes.exe" "$build/tests/windows/af-zirud-frametimes.exe"
x86_64-w64-mingw32-strip -o "$out/af-zirud-probe.exe" "$build/tests/windows/af-zirud-probe.exe"

# The zip: the programs, the sample picture beside them, the README with CR LF.
stage="$build/zip/af-zirud"
rm -rf "$build/zip" && mkdir -p "$stage"
cp "$out/af-zirud.exe" "$out/af-zirud-picture.exe" "$stage/"
cp "$here/samples/af-zirud.000" "$stage/"
sed 's/\r\{0,1\}$/\r/' "$here/packaging/windows/README.txt" >"$stage/README.txt"
# The picture tool holds libraries whose licences ask that their notices go
# with the program: each in full, in one file.
for lib in libansilove libgd libpng zlib giflib; do
  printf '%s\n\n' "--- $lib, built into af-zirud-picture.exe ---"
  cat "$here/vendor/LICENSE.$lib"
  printf '\n'
done | sed 's/\r\{0,1\}$/\r/' >"$stage/LICENSES.txt"
# Every entry dated the source's time and listed in one order, without the
# extra fields that hold owners and exact times: the same zip from every build.
touch -d "@$SOURCE_DATE_EPOCH" "$stage" "$stage"/*
rm -f "$out/af-zirud-windows.zip"
(cd "$build/zip" && TZ=UTC zip -q -X "$out/af-zirud-windows.zip" af-zirud $(cd "$build/zip" && LC_ALL=C ls -d af-zirud/*))
echo "windows.sh: $out/af-zirud.exe ($(stat -c %s "$out/af-zirud.exe") bytes)," \
  "$out/af-zirud-picture.exe ($(stat -c %s "$out/af-zirud-picture.exe") bytes), $out/af-zirud-windows.zip"
