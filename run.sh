#!/usr/bin/env bash
# Builds the show and the picture tool, says where both are, starts the
# show on the sample picture, or in DIR, a folder holding your own
# af-zirud.000, and when it has ended says what to try next; its status is
# the show's:   ./run.sh [DIR]        JOBS=N: parallel build jobs (default: every core)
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
TEXT
# What to try next, said once the show has ended and the terminal is the
# user's again (the show's text screen takes the terminal while it runs).
next() {
  cat >&2 <<TEXT
Next, a picture of your own from a photo, a drawing or text-mode art (PNG, JPEG, GIF, ANSI, ...), as from the sample photo:
  mkdir mine && $tool make $here/samples/photo.png mine/af-zirud.000 && ./run.sh mine
TEXT
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the show's window on (DISPLAY is not set): run ./run.sh from a desktop session, or set DISPLAY." >&2
  next
  exit 0
fi
cd "${1:-$build}"
status=0
"$show" || status=$?
next
exit "$status"
