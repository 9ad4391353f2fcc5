#!/usr/bin/env bash
# ./run.sh as a newcomer meets it on a terminal: the show starts, a key ends
# it, its credits stand on the terminal, and only then does the script say
# what to try next, the last thing on the terminal; its status is the show's,
# a break's 130 too.
# With no display, the hint comes at once. The script runs from a scratch
# copy of the clone's top whose build already holds the real show; cmake and
# dpkg-query there are stand-ins, so that nothing is built or installed.
#   next.sh SOURCE-DIR SHOW SAMPLE-PICTURE
set -uo pipefail
top="$(realpath "$1")" show="$(realpath "$2")" sample="$(realpath "$3")"
. "$top/tests/lib/harness.sh"
harness_init
needs Xvfb xdotool script
clone="$work/clone"
mkdir -p "$clone/scripts" "$clone/build/show" "$work/bin"
cp "$top/run.sh" "$clone/"
cp "$top/scripts/jobs.sh" "$top/scripts/packages.sh" "$clone/scripts/"
ln -s "$show" "$clone/build/show/af-zirud"
cp "$sample" "$clone/build/af-zirud.000"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"
export PATH="$work/bin:$PATH"
hint="Next, a picture of your own"

(cd "$clone" && env -u DISPLAY -u WAYLAND_DISPLAY ./run.sh </dev/null >"$work/nodisplay.out" 2>&1)
status=$?
check "with no display: status 0 (status $status), the hint given at once" \
  '[ $status -eq 0 ] && grep -q "^$hint" "$work/nodisplay.out" && grep -q "No display to open" "$work/nodisplay.out"'

startxvfb
# A key ends the show with status 0 and its credits; Ctrl+C is a break,
# status 130 and no credits. Either way the hint follows.
while read -r key expected credits; do
  : >"$work/tty.out"
  (cd "$clone" && exec script -qefc ./run.sh "$work/typescript" </dev/null >"$work/tty.out" 2>&1) &
  runner=$!
  track "$runner"
  window=$(windowtitled '^af-zirud$' "$runner")
  check "$key: the show's window opens" '[ -n "$window" ]'
  check "$key: while it runs the hint is not yet given" '! grep -q "$hint" "$work/tty.out"'
  [ -n "$window" ] && xdotool key --window "$window" "$key"
  waitfor "$runner" 10
  out=$(tr -d '\r' <"$work/tty.out")
  check "$key: run.sh ends with the show's status $expected (status $status)" '[ "$status" = "$expected" ]'
  [ "$credits" = yes ] && check "$key: the credits stand on the terminal before the hint" \
    '[[ "$out" == *"Artwork: Nova R"*"$hint"* ]]'
  # What follows the hint: its own line's end and the command, nothing more.
  after="${out##*"$hint"}"
  after="${after%$'\n'}"
  check "$key: the hint and its command are the last lines" \
    '[[ "$out" == *"$hint"* ]] && [[ "$after" != *$'"'"'\n'"'"'*$'"'"'\n'"'"'* ]] &&
     [[ "$after" == *$'"'"'\n'"'"'"  mkdir mine && "*"af-zirud-picture make "*"/samples/photo.png mine/af-zirud.000 && ./run.sh mine" ]]'
done <<'KEYS'
Return 0 yes
ctrl+c 130 no
KEYS
summary next
