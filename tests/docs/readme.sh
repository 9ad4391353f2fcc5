#!/usr/bin/env bash
# The README's "Making a picture" as a newcomer follows it: every command in
# its code blocks, as written, one after the other, in a scratch folder that
# holds what the top of a clone holds after ./run.sh (the build tree's
# programs in build/, the samples in samples/). ./run.sh there is a stand-in
# that notes the folder it is given, so that no install or build runs and no
# window opens; what each command made is then checked.
#   readme.sh SOURCE-DIR BUILD-DIR
set -uo pipefail
top="$(realpath "$1")" build="$(realpath "$2")"
. "$top/tests/lib/harness.sh"
harness_init
needs ffmpeg identify
clone="$work/clone"
mkdir -p "$clone/build"
ln -s "$build/tools" "$clone/build/tools"
ln -s "$top/samples" "$clone/samples"
cat >"$clone/run.sh" <<'STANDIN'
#!/bin/sh
# Notes the folder and whether it holds a picture the show would read.
[ -f "$1/af-zirud.000" ] && echo "$1" >>ran || echo "no picture in $1" >>ran
STANDIN
chmod +x "$clone/run.sh"

# The commands: the lines of the section's ```sh blocks, each without its
# closing comment (none of the commands holds a '#').
sed -n '/^## Making a picture/,/^## /p' "$top/README.md" |
  awk '/^```sh$/ { inblock = 1; next } /^```$/ { inblock = 0; next } inblock' |
  sed -E 's/[[:space:]]+#.*$//; /^[[:space:]]*$/d' >"$work/commands"
check "the section has commands to run" '[ "$(wc -l <"$work/commands")" -ge 5 ]'
while IFS= read -r command; do
  (cd "$clone" && bash -c "$command" </dev/null >"$work/out" 2>&1)
  status=$?
  check "runs as written: $command" '[ $status -eq 0 ] || { sed "s/^/  /" "$work/out"; false; }'
done <"$work/commands"

tool="$build/tools/af-zirud-picture"
check "./run.sh was handed mine and art, each holding a picture" '[ "$(cat "$clone/ran" 2>/dev/null)" = "$(printf "mine\nart")" ]'
for picture in mine/af-zirud.000 art/af-zirud.000; do
  check "$picture shows as meant" '"$tool" check "$clone/$picture" >/dev/null'
done
check "the preview is the show's 640x480" '[ "$(identify -format %wx%h "$clone/preview.png" 2>/dev/null)" = 640x480 ]'
check "the recordings were made" '[ "$(identify -format %m "$clone/show.gif[0]" 2>/dev/null)" = GIF ] && [ -s "$clone/show.mp4" ]'

# The one-second stream the prose names, and the size it gives for it.
prose=$(sed -n '/^## Making a picture/,/^## /p' "$top/README.md" | tr '\n' ' ')
command=$(grep -o '`record --seconds 1 [^`]*`' <<<"$prose" | tr -d '`')
bytes=$(grep -o 'writes [0-9,]* bytes' <<<"$prose" | tr -dc 0-9)
(cd "$clone" && "$tool" $command >/dev/null 2>&1)
check "\`$command\` writes the $bytes bytes said" '[ -n "$command" ] && [ "$(stat -c %s "$clone/one.y4m" 2>/dev/null)" = "$bytes" ]'
summary readme
