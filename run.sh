#!/usr/bin/env bash
# Builds the show and the picture tool, says where both are, and starts the
# show on the sample picture, or in DIR, a folder holding your own
# af-zirud.000:   ./run.sh [DIR]        JOBS=N: parallel build jobs (default: every core)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/scripts/jobs.sh"
. "$here/scripts/packages.sh"
ensure_packages "${build_packages[@]}"
build="$here/build"
log="$build/logs/run-build.log"
mkdir -p "$build/logs"
echo "Building the show and the picture tool in $build (log: $log)" >&2
# Standard output stays the show's: everything the build says goes to the log.
if ! { cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j"$jobs" --target af-zirud af-zirud-picture samplepicture; } >"$log" 2>&1; then
  grep -E -i -m 40 'error|fatal|cannot|not found' "$log" >&2 || tail -n 40 "$log" >&2
  echo "The build failed; its whole output is in $log" >&2
  exit 1
fi
show="$build/show/af-zirud" tool="$build/tools/af-zirud-picture"
cat >&2 <<TEXT
The show:         $show
The picture tool: $tool
Next, a picture of your own from a photo or drawing (PNG, JPEG, GIF, ...):
  mkdir mine && $tool make photo.jpg mine/af-zirud.000 && ./run.sh mine
TEXT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the show's window on (DISPLAY is not set): run ./run.sh from a desktop session, or set DISPLAY." >&2
  exit 0
fi
cd "${1:-$build}"
exec "$show"
