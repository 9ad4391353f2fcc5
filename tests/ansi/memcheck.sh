#!/usr/bin/env bash
# Under valgrind: the compressed XBin cut inside a run makes libansilove read
# past its buffer when handed over whole (rawlibansilove), so the fixture
# shows the fault; `make` refuses it before libansilove runs, and draws the
# other small hostile files without one invalid read.
#   memcheck.sh AF-ZIRUD-PICTURE MAKEFIXTURES RAWLIBANSILOVE
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib/harness.sh"
command -v valgrind >/dev/null || { echo "memcheck.sh: valgrind is missing (Debian package valgrind)"; exit 1; }
tool="$(realpath "$1")" makefixtures="$(realpath "$2")" raw="$(realpath "$3")"
harness_init
cd "$work"
memcheck() { valgrind -q --error-exitcode=99 "$@"; }

"$makefixtures" --hostile . >hostile.txt || { echo "makefixtures failed"; exit 1; }
showerr="$work/raw.err"
memcheck "$raw" cutrun.xb 2>"$showerr"
status=$?
check "libansilove given the cut XBin whole reads past its buffer (status $status)" \
  '[ "$status" -eq 99 ] && grep -q "Invalid read" "$showerr"'

showerr="$work/make.err"
memcheck "$tool" make cutrun.xb cutrun.000 2>"$showerr"
status=$?
check "make refuses it with its one line, no invalid read (status $status)" \
  '[ "$status" -eq 2 ] && cmp -s "$showerr" cutrun.xb.expected && [ ! -e cutrun.000 ]'

for name in jump.tnd hidden.tnd scan.ans long.ans; do
  showerr="$work/$name.err"
  memcheck "$tool" make "$name" "$name.000" 2>"$showerr"
  status=$?
  check "$name is drawn from its window without an invalid read (status $status)" \
    '[ "$status" -eq 0 ] && cmp -s "$showerr" "$name.expected"'
done
summary ansi-memcheck
