#!/usr/bin/env bash
# Hostile text-mode art through the real `make`: each file, up to the 4 MiB
# the tool reads, is made or refused with its line(s) on standard error, in
# no more than 100 MB of memory (peak resident) and 5 seconds.
#   hostile.sh AF-ZIRUD-PICTURE MAKEFIXTURES
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib/harness.sh"
for program in /usr/bin/time bc; do
  command -v "$program" >/dev/null || { echo "hostile.sh: $program is missing (Debian package time, bc)"; exit 1; }
done
tool="$(realpath "$1")" makefixtures="$(realpath "$2")"
harness_init
cd "$work"
mostkb=$((100 * 1024)) mostseconds=5

"$makefixtures" --hostile . >hostile.txt || { echo "makefixtures failed"; exit 1; }
while read -r name made; do
  showerr="$work/$name.err"
  /usr/bin/time -o "$name.time" -f '%M %e' "$tool" make "$name" "$name.000" 2>"$showerr"
  status=$?
  read -r kb seconds < <(tail -n 1 "$name.time")
  echo "$name: $(stat -c %s "$name") bytes, $kb KB peak, $seconds s"
  if [ "$made" = 1 ]; then
    check "$name is made, a picture that renders" '[ "$status" -eq 0 ] && "$tool" render "$name.000" "$name.png" 2>>"$showerr"'
  else
    check "$name is refused, nothing written" '[ "$status" -eq 2 ] && [ ! -e "$name.000" ]'
  fi
  check "$name says so in its line(s)" 'cmp -s "$showerr" "$name.expected" || diff "$name.expected" "$showerr"'
  check "$name within $mostkb KB and $mostseconds s" \
    '[ "$kb" -le "$mostkb" ] && [ "$(echo "$seconds <= $mostseconds" | bc)" = 1 ]'
done <hostile.txt
summary ansi-hostile
