#!/usr/bin/env bash
# Builds the show as a web page into one folder, ready for any static web
# server, and the picture maker beside it:
#   ./web.sh [OUTDIR [MAKERDIR]]    (default build-web/page, build-web/maker)    JOBS=N: parallel build jobs
# The page's folder holds index.html, page.css, favicon.svg, af-zirud.js, af-zirud.wasm and the
# sample picture af-zirud.000. The maker's holds its page, its worker, the making core's
# making.js and making.wasm, the licences of the libraries in it, and the page's files
# beside them, its index.html as page.html (docs/maker.md).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/jobs.sh"
. "$here/scripts/packages.sh"
. "$here/scripts/sourcedate.sh"
ensure_packages "${web_packages[@]}"
out="$(mkdir -p "${1:-$here/build-web/page}" && cd "${1:-$here/build-web/page}" && pwd)"
makerout="$(mkdir -p "${2:-$here/build-web/maker}" && cd "${2:-$here/build-web/maker}" && pwd)"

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
# The maker: its own files, the licences of what the making core is built
# from, and the page it puts pictures in.
# Its policy lets the one-file page it opens for the show run that page's
# one script and style, named by their hashes.
showhash() { node -e 'process.stdout.write(require("crypto").createHash("sha256").update(require("fs").readFileSync(process.argv[1])).digest("base64"))' "$1"; }
sed -e "s|@SHOWSCRIPT@|$(showhash "$out/af-zirud.js")|" -e "s|@SHOWSTYLE@|$(showhash "$out/page.css")|" \
  "$here/maker/index.html" >"$makerout/index.html"
for f in "$here/maker/maker.css" "$here/maker/maker.js" "$here/maker/worker.js" \
         "$build/maker/making.js" "$build/maker/making.wasm"; do
  cp "$f" "$makerout/"
done
# The licences of the libraries the maker's WebAssembly is built from.
for lib in libansilove libgd libpng zlib; do
  cp "$here/vendor/LICENSE.$lib" "$makerout/licence-$lib.txt"
done
# The page's files beside, its index.html as page.html.
cp "$out/index.html" "$makerout/page.html"
for f in page.css favicon.svg af-zirud.js af-zirud.wasm; do
  cp "$out/$f" "$makerout/"
done
echo "$out"
echo "$makerout"
