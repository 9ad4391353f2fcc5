#!/usr/bin/env bash
# A differential run against the ansilove program: COUNT random art files
# (generate.cpp says which readings it leaves out), each made by `make`,
# rendered, and compared pixel for pixel with `ansilove -S` of the whole file.
# Prints how many were equal and names the others.
#   differential.sh AF-ZIRUD-PICTURE GENERATE SCREENCOMPARE [COUNT [SEED]]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib/harness.sh"
tool="$(realpath "$1")" generate="$(realpath "$2")" screencompare="$(realpath "$3")"
count="${4:-200}" seed="${5:-1}"
harness_init
needs ansilove
cd "$work"
# ansilove 4.2 (Debian 13's) lists one more font than its lookup reaches, so
# its last, topaz500+, is drawn in the PC's font: where that is so, the SAUCE
# name that asks for it ("Amiga Topaz 1+") is left out.
printf 'Topaz\r\n' >probe.ans
ansilove -q -f topaz500+ -o probe-topaz.png probe.ans >/dev/null 2>&1
ansilove -q -f 80x25 -o probe-pc.png probe.ans >/dev/null 2>&1
unreachable=()
if cmp -s probe-topaz.png probe-pc.png; then
  unreachable=("Amiga Topaz 1+")
  echo "differential: this ansilove draws topaz500+ in the PC's font; \"Amiga Topaz 1+\" is left out"
fi
"$generate" . "$count" "$seed" "${unreachable[@]}" >files.txt || { echo "generate failed"; exit 1; }
same=0 differ=()
while read -r name row cell bits peeroptions; do
  stem="${name%.*}-${name##*.}"
  peer="$name"
  [ -e "peer-$name" ] && peer="peer-$name"
  # shellcheck disable=SC2086 # the options are words
  ansilove -q -S -b "$bits" $peeroptions -o "$stem-ansilove.png" "$peer" >/dev/null 2>&1
  if "$tool" make --row "$row" "$name" "$stem.000" 2>"$stem.err" && "$tool" render "$stem.000" "$stem.png" 2>>"$stem.err"; then
    made=1
  else
    made=0
  fi
  if [ ! -s "$stem-ansilove.png" ] && [ "$made" = 0 ]; then
    same=$((same + 1))  # both refuse it
  elif [ "$made" = 1 ] && [ -s "$stem-ansilove.png" ] &&
    "$screencompare" "$stem.png" "$stem-ansilove.png" $((row * cell)) "$bits" >"$stem.diff"; then
    same=$((same + 1))
  else
    differ+=("$name")
    if [ -n "${DIFFERENTIAL_KEEP:-}" ]; then cp "$name" "$DIFFERENTIAL_KEEP/"; fi
  fi
done <files.txt
echo "differential: $same of $count generated files equal to ansilove's render (seed $seed)"
[ ${#differ[@]} -eq 0 ] || echo "differ: ${differ[*]}"
check "every generated file is drawn as ansilove draws it" '[ ${#differ[@]} -eq 0 ]'
summary ansi-differential
