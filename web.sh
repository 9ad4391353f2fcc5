#!/usr/bin/env bash
# Builds the show as a web page into one folder, ready for any static web
# server:   ./web.sh [OUTDIR]    (default build-web/page)    JOBS=N: parallel build jobs
# The folder holds index.html, page.css, favicon.svg, af-zirud.js, af-zirud.wasm and the
# sample picture af-zirud.000.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/jobs.sh"
. "$here/scripts/packages.sh"
. "$here/scripts/sourcedate.sh"
ensure_packages "${web_packages[@]}"
out="$(mkdir -p "${1:-$here/build-web/page}" && cd "${1:-$here/build-web/page}" && pwd)"

# The Closure compiler (and the browser test's driver) at the versions the
# lockfile pins; installed again only when the lockfile changed.
if [ ! -f "$here/node_modules/.package-lock.json" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi

# Debian's emscripten finds its JavaScript modules (acorn) there.
export NODE_PATH=/usr/share/nodejs
export EM_CLOSURE_COMPILER="$here/node_modules/.bin/google-closure-compiler"
build="$here/build-web/cmake"
mkdir -p "$build"
if ! emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DAFZ_TESTS=OFF -DAFZ_BENCH=OFF \
       -DAFZ_CLOSURE=ON >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" -j"$jobs" >/dev/null
for f in "$here/web/index.html" "$here/web/page.css" "$here/web/favicon.svg" "$build/web/af-zirud.js" "$build/web/af-zirud.wasm" \
         "$here/samples/af-zirud.000"; do
  cp "$f" "$out/"
done
echo "$out"
