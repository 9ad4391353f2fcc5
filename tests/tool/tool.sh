#!/usr/bin/env bash
# The picture tool as a whole process, on every path where a user's input or
# output can go wrong: files written as users expect, standard output that
# fails, images that lie about their size, inputs that are not images, and
# photographs that need turning or carry CMYK.
#   tool.sh AF-ZIRUD-PICTURE SAMPLE-PICTURE OUTPUT-SHIM
# (OUTPUT-SHIM: the library of outputshim.cpp, preloaded to watch the writes.)
set -uo pipefail
tool="$(realpath "$1")" sample="$(realpath "$2")" shim="$(realpath "$3")"
# Under AddressSanitizer the shim is preloaded ahead of its runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/tests/lib/harness.sh"
harness_init
needs /usr/bin/convert python3
convert=/usr/bin/convert  # the real ImageMagick, whatever else PATH holds
cd "$work"
err="$work/stderr"
showerr="$err"

# run ARGS...: the tool with its standard error in $err; sets status.
run() { "$tool" "$@" 2>"$err"; status=$?; }
says() { grep -q -- "$1" "$err"; }
# peak CMD...: like run, with the peak resident memory in KB in $peak.
peak() { /usr/bin/time -f %M -o "$work/peak" "$tool" "$@" 2>"$err"; status=$?; peak=$(tail -n1 "$work/peak"); }
# The colour ImageMagick reads at (x, y) of a PNG, as srgb(r,g,b).
colourat() { "$convert" "$1" -format "%[pixel:p{$2,$3}]" info:; }
mode() { stat -c %a "$1"; }

"$convert" -size 64x48 xc:navy input.png
"$tool" render "$sample" sample.png

# --- Output files ---------------------------------------------------------
(umask 027 && "$tool" make input.png new.000)
check "a new file gets 0666 less the umask (umask 027: $(mode new.000))" '[ "$(mode new.000)" = 640 ]'
(umask 0 && "$tool" make input.png open.000)
check "and with umask 0 it is 666 ($(mode open.000))" '[ "$(mode open.000)" = 666 ]'

printf 'old' >kept.000 && chmod 604 kept.000 && chown 65534:65534 kept.000
run make input.png kept.000
check "a replaced file keeps its mode and owner ($(stat -c '%a %u:%g' kept.000)) and gets the new content" \
  '[ $status = 0 ] && [ "$(stat -c "%a %u:%g" kept.000)" = "604 65534:65534" ] && cmp -s kept.000 new.000'

# A file the user may not write stays as it is, even in a folder where a
# rename could replace it (run as another user: root may write anything).
mkdir shared && chmod 777 shared && printf 'old' >shared/theirs.000 && chmod 644 shared/theirs.000
usertool="$(foruser "$tool")"
setpriv --reuid=65534 --regid=65534 --clear-groups "$usertool" make input.png shared/theirs.000 2>"$err"
status=$?
check "a file the user may not write is left alone (status $status)" \
  '[ $status = 2 ] && says "shared/theirs.000: Permission denied" && [ "$(cat shared/theirs.000)" = old ] && [ "$(ls -A shared)" = theirs.000 ]'
setpriv --reuid=65534 --regid=65534 --clear-groups "$usertool" make input.png shared/mine.000 2>"$err"
status=$?
check "while a new file in the same folder is made (status $status)" '[ $status = 0 ] && cmp -s shared/mine.000 new.000'

printf 'old' >target.000 && ln -s target.000 link.000
run make input.png link.000
check "a symlink is followed: it stays a link and its target is replaced" \
  '[ $status = 0 ] && [ -L link.000 ] && cmp -s target.000 new.000'
mkdir -p pictures && ln -s pictures/missing.000 dangling.000
run make input.png dangling.000
check "a dangling symlink creates the file it points at" \
  '[ $status = 0 ] && [ -L dangling.000 ] && cmp -s pictures/missing.000 new.000'

# Devices are written where they are. The nodes are the scratch folder's own
# (made as root, as CI runs), never the machine's: were a device replaced by a
# rename, only these would be lost.
mkdir dev && mknod dev/null c 1 3 && mknod dev/full c 1 7 && chmod 666 dev/null dev/full
check "device nodes of our own" '[ -c dev/null ] && [ -c dev/full ]'
run render "$sample" dev/null
check "a device (null) is written directly (status $status) and stays a device" \
  '[ $status = 0 ] && [ -c dev/null ] && [ "$(ls -A dev | tr "\n" " ")" = "full null " ]'
run render "$sample" dev/full
check "a device (full) is written directly and its failure reported in one line (status $status)" \
  '[ $status = 2 ] && [ -c dev/full ] && says "dev/full: No space left on device" && [ "$(wc -l <"$err")" = 1 ]'
mkfifo out.fifo
timeout 10 cat out.fifo >fromfifo.png &
track $!
run render "$sample" out.fifo
wait
check "a FIFO is written directly" '[ $status = 0 ] && [ -p out.fifo ] && cmp -s fromfifo.png sample.png'
run render "$sample" - >tostdout.png
check "- is standard output" '[ $status = 0 ] && cmp -s tostdout.png sample.png'

long="$(printf 'n%.0s' $(seq 251)).000"
run make input.png "$long"
check "a 255-byte output name works (status $status)" '[ $status = 0 ] && [ ${#long} = 255 ] && cmp -s "$long" new.000'

cp sample.png old.png && cp sample.png old.copy
run render "$sample" old.png
rendered=$status
mkdir full && cp old.copy full/old.png
# A write that fails part way: files may not grow past 1 KB. With the signal
# that says so ignored, write() fails with EFBIG as on a full disk; at its
# default (as a shell leaves it) the tool ignores it itself while it writes,
# rather than be ended with its temporary left (status 153).
for xfsz in --ignore-signal=XFSZ --default-signal=XFSZ; do
  (ulimit -f 1 && exec env "$xfsz" "$tool" render "$sample" full/old.png) 2>"$err"
  status=$?
  check "a failed write ($xfsz): status 2, one line why, the old file intact, no temporary left (status $status)" \
    '[ $rendered = 0 ] && [ $status = 2 ] && [ "$(wc -l <"$err")" = 1 ] && says "full/old.png: File too large" && cmp -s full/old.png old.copy && [ "$(ls -A full)" = old.png ]'
done
(ulimit -f 1 && exec env --default-signal=XFSZ "$tool" render "$sample" -) >full/stdout.png 2>"$err"
status=$?
check "and to standard output, redirected to a file (status $status)" \
  '[ $status = 2 ] && [ "$(wc -l <"$err")" = 1 ] && says "File too large"'

for command in "--help" "--version" "check $sample" "render $sample -" "make input.png -" "record --seconds 1 $sample -"; do
  # shellcheck disable=SC2086
  "$tool" $command >dev/full 2>"$err"
  status=$?
  check "standard output failing for '${command%% *}' is an error, told in one line (status $status)" \
    '[ $status = 2 ] && says "standard output: .*No space left on device" && [ "$(wc -l <"$err")" = 1 ]'
done

mkfifo in.fifo

# --- Command lines that ask for nothing the tool does: one line each, that
# points to --help, and status 2.
declare -A wrong=(
  ["frobnicate x"]="frobnicate: no such command"
  ["--frobnicate"]="--frobnicate: no such option"
  ["make input.png"]="make: wants INPUT and OUTPUT"
  ["render $sample"]="render: wants PICTURE and OUTPUT.png"
  ["check"]="check: wants PICTURE"
  ["check $sample $sample"]="check: wants PICTURE"
  ["page $sample"]="page: wants PICTURE and OUTDIR or OUT.html"
  ["record"]="record: wants PICTURE and OUTPUT"
  ["record --loop $sample"]="record: wants PICTURE and OUTPUT"
  ["make --bogus input.png out.000"]="make: unknown option --bogus"
  ["page --dither --bogus $sample out"]="page: unknown option --bogus"
)
for command in "${!wrong[@]}"; do
  # shellcheck disable=SC2086
  run $command
  check "'$command' is told in one line that points to --help (status $status, $(wc -l <"$err") line(s))" \
    '[ $status = 2 ] && [ "$(wc -l <"$err")" = 1 ] &&
     [ "$(cat "$err")" = "af-zirud-picture: ${wrong[$command]}; af-zirud-picture --help tells more" ]'
done

# The data is on the disk before the rename makes it the file: otherwise a
# crash just after could leave an empty file where the old one was.
printf 'old' >synced.000
AFZ_SHIM_LOG="$work/calls" LD_PRELOAD="$shim" "$tool" make input.png synced.000 2>"$err"
status=$?
fsynced=$(sed -n 's/^fsync //p' calls) renamed=$(sed -n 's/^rename //p' calls)
check "the new file is flushed to disk, then renamed into place ($(tr '\n' ';' <calls))" \
  '[ $status = 0 ] && [ "$(cut -d" " -f1 calls | tr "\n" " ")" = "fsync rename " ] &&
   [ "$fsynced" = "${renamed%% *}" ] && [ "${renamed##* }" = "$work/synced.000" ]'

# A replaced file keeps its extended attributes and ACL; it is replaced by a
# rename all the same, so that the old file survives any failure: its other
# hard links keep the old contents, and a line says so. An attribute that
# cannot be kept fails the write, the old file whole. (Python's os module
# sets and reads the attributes; the ACL's own case is in the unit tests.)
xattr() { python3 -c 'import os, sys
if len(sys.argv) > 3: os.setxattr(sys.argv[1], sys.argv[2], sys.argv[3].encode())
else: print(os.getxattr(sys.argv[1], sys.argv[2]).decode())' "$@"; }
mkdir linked && printf 'old' >linked/picture.000 && ln linked/picture.000 linked/other.000
xattr linked/picture.000 user.memorial "for Nova"
check "extended attributes of our own (this file system: $(stat -f -c %T linked))" \
  '[ "$(xattr linked/picture.000 user.memorial)" = "for Nova" ]'
run make input.png linked/picture.000
check "a replaced file keeps its attributes ($(xattr linked/picture.000 user.memorial 2>/dev/null || echo none)), its other link the old contents, and a line says so (status $status)" \
  '[ $status = 0 ] && cmp -s linked/picture.000 new.000 && [ "$(cat linked/other.000)" = old ] &&
   [ "$(xattr linked/picture.000 user.memorial)" = "for Nova" ] &&
   [ "$(cat "$err")" = "af-zirud-picture: linked/picture.000: note: written as a new file; its 1 other hard link keeps the old contents" ]'
AFZ_SHIM_REFUSE_XATTR=1 LD_PRELOAD="$shim" "$tool" make input.png linked/other.000 2>"$err"
status=$?
check "an attribute that cannot be kept fails the write in one line, the old file whole (status $status)" \
  '[ $status = 2 ] && [ "$(cat linked/other.000)" = old ] && [ "$(ls -A linked | tr "\n" " ")" = "other.000 picture.000 " ] &&
   [ "$(cat "$err")" = "af-zirud-picture: linked/other.000: keeping the file'"'"'s extended attributes: Operation not permitted" ]'

# The set-ID bits make a program run as its file's owner or group: a replaced
# file keeps them only when it keeps both (root may give them back); a user
# who replaces someone else's file makes one of their own, without them.
printf 'old' >setid.000 && chown 65534:65534 setid.000 && chmod 7755 setid.000
run make input.png setid.000
check "a replaced file of the same owner and group keeps set-user-ID, set-group-ID and sticky ($(stat -c '%a %u:%g' setid.000))" \
  '[ $status = 0 ] && [ "$(stat -c "%a %u:%g" setid.000)" = "7755 65534:65534" ] && cmp -s setid.000 new.000'
printf 'old' >lost.000 && chown 12345:12345 lost.000 && chmod 7755 lost.000
AFZ_SHIM_REFUSE_CHOWN=1 LD_PRELOAD="$shim" "$tool" make input.png lost.000 2>"$err"
status=$?
check "one whose owner cannot be given back keeps its permissions and sticky bit, not set-ID ($(stat -c '%a %u:%g' lost.000))" \
  '[ $status = 0 ] && [ "$(stat -c "%a %u:%g" lost.000)" = "1755 0:0" ] && cmp -s lost.000 new.000'
printf 'old' >shared/setid.000 && chmod 7777 shared/setid.000
setpriv --reuid=65534 --regid=65534 --clear-groups "$usertool" make input.png shared/setid.000 2>"$err"
status=$?
check "as one replaced by another user ($(stat -c '%a %u:%g' shared/setid.000))" \
  '[ $status = 0 ] && [ "$(stat -c "%a %u:%g" shared/setid.000)" = "1777 65534:65534" ] && cmp -s shared/setid.000 new.000'

# In folders others can write (a sticky /tmp, a group's shared folder),
# nothing another user planted decides what the tool writes. A file planted
# there by user 60001, with a mode that lets them write it, is replaced by
# root's own file with the umask's mode; a link 60001 planted in a sticky
# folder for all is not followed (as the kernel's protected_symlinks rule
# would not), dangling or not, and the decoy it points at is left alone.
for shared in 1777 2775; do
  rm -rf "planted$shared" && mkdir "planted$shared" && chmod "$shared" "planted$shared"
  printf 'planted' >"planted$shared/theirs.000" && chown 60001:60001 "planted$shared/theirs.000" &&
    chmod 666 "planted$shared/theirs.000"
  masked=$(umask) && umask 022
  run make input.png "planted$shared/theirs.000"
  umask "$masked"
  check "a file planted by another user in a $shared folder hands on neither owner nor mode ($(stat -c '%a %u' "planted$shared/theirs.000"))" \
    '[ $status = 0 ] && [ "$(stat -c "%a %u" "planted$shared/theirs.000")" = "644 0" ] && cmp -s "planted$shared/theirs.000" new.000'
done
mkdir sticky && chmod 1777 sticky && printf 'decoy' >decoy.000
ln -s "$work/decoy.000" sticky/theirs.png && chown -h 60001:60001 sticky/theirs.png
ln -s "$work/made-by-link.png" sticky/dangling.png && chown -h 60001:60001 sticky/dangling.png
for link in theirs dangling; do
  run render "$sample" "sticky/$link.png"
  check "a $link link another user planted in a sticky folder is not followed, in one line (status $status)" \
    '[ $status = 2 ] && [ "$(cat "$err")" = "af-zirud-picture: sticky/$link.png: a link in a shared folder that neither you nor the folder'"'"'s owner made: not followed" ] &&
     [ "$(cat decoy.000)" = decoy ] && [ ! -e made-by-link.png ] && [ -L "sticky/$link.png" ] && [ "$(ls -A sticky | wc -l)" = 2 ]'
done
ln -s "$work/mine.png" sticky/mine.png
run render "$sample" sticky/mine.png
check "while the writer's own link there is followed (status $status)" '[ $status = 0 ] && cmp -s mine.png sample.png'

# A rename that fails (the shim fails the first) leaves the old file and no
# temporary beside it.
printf 'old' >faulty.000
AFZ_SHIM_FAIL_RENAME=1 LD_PRELOAD="$shim" "$tool" make input.png faulty.000 2>"$err"
status=$?
check "a rename that fails: status 2, one line, the old file kept, no temporary (status $status)" \
  '[ $status = 2 ] && [ "$(cat "$err")" = "af-zirud-picture: faulty.000: renaming into place: Input/output error" ] &&
   [ "$(cat faulty.000)" = old ] && [ -z "$(ls -A | grep "^\.afz")" ]'

# A signal that ends the tool mid-write (SIGINT from the terminal, SIGTERM,
# SIGHUP) leaves the old file as it was and no temporary beside it. The shim
# holds each write at its flush to disk, the file's bytes written; `record`
# also waits on a picture FIFO that stays silent, mid-recording. Started with
# SIGINT at its default, as a shell's background job would not be.
# signalled SIGNAL COMMAND ARGS...: sets status; the output folder is sig/.
signalled() {
  local signal=$1 pid
  shift
  rm -f "$work/calls"
  env --default-signal=INT AFZ_SHIM_LOG="$work/calls" AFZ_SHIM_PAUSE=60 LD_PRELOAD="$shim" "$tool" "$@" 2>"$err" &
  pid=$!
  track "$pid"
  for _ in $(seq 200); do [ -s "$work/calls" ] || [ -n "$(ls -A sig | grep '^\.afz')" ] && break; sleep 0.05; done
  held=$(ls -A sig | grep -c '^\.afz')
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
}
mkfifo silent.fifo
exec 7<>silent.fifo  # a writer that never writes
declare -A signalstatus=([INT]=130 [TERM]=143 [HUP]=129)
for signal in INT TERM HUP; do
  for command in "make input.png sig/old.000" "render $sample sig/old.000" "record --seconds 2 $sample sig/old.gif" \
                 "record --seconds 60 silent.fifo sig/old.gif"; do
    rm -rf sig && mkdir sig && printf 'old' >"sig/${command##*/}"
    # shellcheck disable=SC2086
    signalled "$signal" $command
    check "SIG$signal during '${command% *}': ends the tool (status $status), no temporary left, the old file kept" \
      '[ "$held" = 1 ] && [ $status = "${signalstatus[$signal]}" ] && [ "$(ls -A sig)" = "${command##*/}" ] &&
       [ "$(cat "sig/${command##*/}")" = old ]'
  done
done
exec 7>&-

# The temporary is removed through the folder it was made in, not by its
# path: with the output's folder swapped for another mid-write, the signal
# leaves no temporary in the moved folder and touches nothing in the new one.
rm -rf sig sig-moved && mkdir sig && printf 'old' >sig/old.000 && rm -f "$work/calls"
env --default-signal=INT AFZ_SHIM_LOG="$work/calls" AFZ_SHIM_PAUSE=60 LD_PRELOAD="$shim" "$tool" make input.png sig/old.000 2>"$err" &
pid=$!
track "$pid"
for _ in $(seq 200); do [ -s "$work/calls" ] && break; sleep 0.05; done
mv sig sig-moved && mkdir sig && printf 'new folder' >sig/old.000
kill -TERM "$pid"
wait "$pid"
status=$?
check "a folder swapped mid-write keeps no temporary, the new one untouched (status $status)" \
  '[ $status = 143 ] && [ "$(ls -A sig-moved)" = old.000 ] && [ "$(cat sig-moved/old.000)" = old ] &&
   [ "$(ls -A sig)" = old.000 ] && [ "$(cat sig/old.000)" = "new folder" ]'

# Started with SIGHUP ignored (nohup), the tool leaves it ignored while it
# writes, and catches the others: the kernel's own account of its signals,
# read while the write is held at its flush (the flush to disk that comes
# before a file is replaced).
rm -rf sig && mkdir sig && printf 'old' >sig/nohup.000 && rm -f "$work/calls"
env --ignore-signal=HUP --default-signal=INT AFZ_SHIM_LOG="$work/calls" AFZ_SHIM_PAUSE=60 LD_PRELOAD="$shim" \
  "$tool" make input.png sig/nohup.000 2>"$err" &
pid=$!
track "$pid"
for _ in $(seq 200); do [ -s "$work/calls" ] && break; sleep 0.05; done
ignored=$((0x$(sed -n 's/^SigIgn:\t//p' "/proc/$pid/status"))) caught=$((0x$(sed -n 's/^SigCgt:\t//p' "/proc/$pid/status")))
kill -HUP "$pid"
kill -TERM "$pid"
wait "$pid"
status=$?
check "an ignored SIGHUP stays ignored mid-write, SIGINT and SIGTERM are caught (status $status)" \
  '[ $((ignored & 1)) = 1 ] && [ $((caught & 1)) = 0 ] && [ $((caught >> 1 & 1)) = 1 ] && [ $((caught >> 14 & 1)) = 1 ] &&
   [ $status = 143 ] && [ "$(ls -A sig)" = nohup.000 ] && [ "$(cat sig/nohup.000)" = old ]'

# Started with standard output and error closed, the tool holds their numbers
# (with /dev/null), so that the file it writes cannot take one of them and
# get a message written into it. The shim holds the write at its flush.
rm -rf sig && mkdir sig && printf 'old' >sig/closed.000 && rm -f "$work/calls"
AFZ_SHIM_LOG="$work/calls" AFZ_SHIM_PAUSE=60 LD_PRELOAD="$shim" "$tool" make input.png sig/closed.000 >&- 2>&- &
pid=$!
track "$pid"
for _ in $(seq 200); do [ -s "$work/calls" ] && break; sleep 0.05; done
out=$(readlink "/proc/$pid/fd/1") errfd=$(readlink "/proc/$pid/fd/2")
written=$(for fd in /proc/"$pid"/fd/*; do [[ "$(readlink "$fd")" == */sig/.afz* ]] && echo "${fd##*/}"; done)
kill "$pid"
wait "$pid"
check "closed standard streams are held (by $out and $errfd), the output open on a number of its own ($written)" \
  '[ "$out" = /dev/null ] && [ "$errfd" = /dev/null ] && [ -n "$written" ] && [ "$written" -gt 2 ]'

# --- Images that lie about their size -------------------------------------
be32() { printf "$(printf '\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)))"; }
le32() { printf "$(printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
le16() { printf "$(printf '\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)))"; }
# pngchunk TYPE DATA-FILE: the chunk with its length and CRC-32 (gzip's
# trailer holds the same CRC, little-endian).
pngchunk() {
  be32 "$(stat -c %s "$2")"
  { printf '%s' "$1"; cat "$2"; } >chunk
  cat chunk
  be32 "$(gzip -c chunk | tail -c8 | head -c4 | od -An -tu4 | tr -d ' ')"
}
# pngbomb W H IDAT-FILE: an 8-bit RGB PNG header declaring W x H.
pngbomb() {
  { be32 "$1"; be32 "$2"; printf '\x08\x02\x00\x00\x00'; } >ihdr
  printf '\x89PNG\r\n\x1a\n'
  pngchunk IHDR ihdr
  pngchunk IDAT "$3"
  : >empty && pngchunk IEND empty
}
printf '\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01' >tiny.idat  # an empty zlib stream
# 2 MB of the zlib stream of the first rows (stored blocks of zeros).
{ printf '\x78\x01'; for _ in $(seq 32); do printf '\x00\xff\xff\x00\x00'; head -c 65535 /dev/zero; done; } >big.idat
pngbomb 30000 30000 tiny.idat >bomb-30000.png
pngbomb 60000 60000 tiny.idat >bomb-60000.png
pngbomb 60000 12000 big.idat >bomb-60000x12000.png
"$convert" -size 16x16 xc:gray small.jpg
sof=$(LC_ALL=C grep -obUaP '\xff\xc0' small.jpg | head -n1 | cut -d: -f1)
# GdkPixbuf itself turns down a BMP whose rows overflow an int, so a smaller
# one (20000x20000, 1.2 GB) shows the tool's own limit too.
for side in 20000 30000 60000; do
  cp small.jpg "bomb-$side.jpg"
  { printf "$(printf '\\x%02x' $((side >> 8)) $((side & 255)) $((side >> 8)) $((side & 255)))"; } |
    dd of="bomb-$side.jpg" bs=1 seek=$((sof + 5)) conv=notrunc status=none
  { printf 'BM'; le32 1000; le32 0; le32 54; le32 40; le32 "$side"; le32 "$side"; le16 1; le16 24
    le32 0; le32 0; le32 2835; le32 2835; le32 0; le32 0; head -c 946 /dev/zero; } >"bomb-$side.bmp"
done
for bomb in bomb-30000.png bomb-60000.png bomb-60000x12000.png bomb-30000.jpg bomb-60000.jpg bomb-20000.bmp bomb-30000.bmp bomb-60000.bmp; do
  peak make "$bomb" bomb.000
  check "$bomb ($(stat -c %s "$bomb") bytes) is refused before decoding: status $status, peak $((peak / 1024)) MB" \
    '[ $status = 2 ] && says "declares" && [ "$peak" -lt 51200 ] && [ ! -e bomb.000 ]'
done
"$convert" -size 8000x6000 gradient:'#203080-#e0a040' -quality 90 photo.jpg
peak make photo.jpg photo.000
check "a 48-megapixel JPEG is read at a reduced scale: status $status, peak $((peak / 1024)) MB" \
  '[ $status = 0 ] && [ "$peak" -lt 307200 ]'

mkdir alone && cp "$tool" alone/
alone/af-zirud-picture make input.png alone.000 2>"$err"
status=$?
check "without its image reader module make says so (status $status)" \
  '[ $status = 2 ] && says "input.png: cannot load the image reader: .*af-zirud-imageload.so" && [ ! -e alone.000 ]'

# A command's own --help is the tool's.
"$tool" --help >help.txt
for command in "make --help" "render --help" "check -h" "record --help" "page --help"; do
  # shellcheck disable=SC2086
  "$tool" $command >stdout 2>"$err"
  status=$?
  check "'$command' prints the help (status $status)" '[ $status = 0 ] && cmp -s stdout help.txt && [ ! -s "$err" ]'
done

# --- Inputs that are not picture files or images --------------------------
# Standard input and a socket are named plainly, for every command.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' input.sock
for input in - input.sock; do
  [ "$input" = - ] && line="standard input is not read: name a file (./- for one called -)" || line="a socket, not a file"
  for command in "make $input out.000" "render $input out.png" "check $input" "record $input out.gif" \
                 "page $input out"; do
    # shellcheck disable=SC2086
    run $command
    check "'$command' says: $line (status $status)" \
      '[ $status = 2 ] && [ "$(cat "$err")" = "af-zirud-picture: $input: $line" ] && [ ! -e out.000 ] && [ ! -e out.png ] && [ ! -e out.gif ] && [ ! -e out ]'
  done
done

# An image or text-mode art where a picture is wanted is named, and make
# suggested; the show would paint its bytes as noise.
for format in png jpg gif bmp tif webp; do "$convert" -size 8x8 xc:navy "image.$format"; done
printf '\033[0;1;33mart\r\n' >art.ans
printf 'XBIN\032\120\000\031\000\000' >art.xb
{ printf 'plain words\r\n\032SAUCE00'; head -c 121 /dev/zero; } >art.asc
declare -A formats=(
  [image.png]="a PNG image" [image.jpg]="a JPEG image" [image.gif]="a GIF image" [image.bmp]="a BMP image"
  [image.tif]="a TIFF image" [image.webp]="a WebP image" [art.ans]="text-mode art (ANSI)"
  [art.xb]="text-mode art (XBin)" [art.asc]="text-mode art (a SAUCE record)"
)
for input in "${!formats[@]}"; do
  cp "$input" "as-picture.000"
  for command in "render $input out.png" "record $input out.gif" "page as-picture.000 out"; do
    # shellcheck disable=SC2086
    run $command
    named=${command#* } named=${named%% *}
    check "'$command' names ${formats[$input]} and suggests make (status $status)" \
      '[ $status = 2 ] && [ "$(cat "$err")" = "af-zirud-picture: $named: ${formats[$input]}, not a picture file: af-zirud-picture make turns it into one" ] &&
       [ ! -e out.png ] && [ ! -e out.gif ] && [ ! -e out ]'
  done
done
"$tool" record image.jpg - >stdout 2>"$err"
status=$?
check "'record image.jpg -' names it and writes not a byte (status $status)" \
  '[ $status = 2 ] && says "image.jpg: a JPEG image, not a picture file" && [ ! -s stdout ]'
# A FIFO is looked at as it comes, and its bytes are the picture's.
cat image.jpg >in.fifo &
track $!
run render in.fifo out.png
check "an image through a FIFO is named too (status $status)" '[ $status = 2 ] && says "in.fifo: a JPEG image, not a picture file"'
wait
cat "$sample" >in.fifo &
track $!
run render in.fifo fromfifo.png
check "and a picture through a FIFO renders as from its file (status $status)" '[ $status = 0 ] && cmp -s fromfifo.png sample.png'
wait
rm -f fromfifo.png

# make writes a PCX, which would open nowhere under an image's name.
for name in out.png out.JPG out.webp; do
  run make input.png "$name"
  check "make to $name is refused in one line (status $status)" \
    '[ $status = 2 ] && [ "$(cat "$err")" = "af-zirud-picture: $name: make writes a picture file (a PCX), not a $(case $name in *.png) echo PNG;; *.JPG) echo JPEG;; *) echo WebP;; esac) image: name it .000 or .pcx" ] && [ ! -e "$name" ]'
done
run record --seconds 3. "$sample" out.gif
check "a number that ends in its point is refused (status $status)" '[ $status = 2 ] && says "^af-zirud-picture: --seconds: wants a number" && [ ! -e out.gif ]'

"$convert" -size 16x16 xc:navy small.bmp
{ cat small.bmp; cat /dev/zero; } | timeout 60 "$tool" make /proc/self/fd/0 out.000 2>"$err"
status=$?
check "an endless source is cut off (status $status)" '[ $status = 2 ] && says "goes on past 1 GiB"'
timeout 10 "$tool" make in.fifo out.000 2>"$err"
status=$?
check "a FIFO with no writer does not hang, and says so (status $status)" '[ $status = 2 ] && says "in.fifo: a named pipe"'
mkdir folder
run make folder out.000
check "a directory is named as such (status $status)" '[ $status = 2 ] && says "folder: a directory"'
run make nosuch.png out.000
check "a missing file is named as such (status $status)" '[ $status = 2 ] && says "nosuch.png: No such file or directory"'
echo "just words" >words.dat
run make words.dat out.000
check "an unknown format is named as such (status $status)" '[ $status = 2 ] && says "words.dat: not an image in a format"'
check "and none of them left an output" '[ ! -e out.000 ]'

for format in jpg png; do
  "$convert" -seed 1 -size 400x300 plasma:fractal "noise.$format"
  head -c $(($(stat -c %s "noise.$format") / 2)) "noise.$format" >"cut.$format"
  run make "noise.$format" whole.000
  check "a whole $format makes no warning" '[ $status = 0 ] && [ ! -s "$err" ]'
  run make "cut.$format" cut.000
  check "a $format cut short is said to be cut short, and still made (status $status)" \
    '[ $status = 0 ] && says "cut.$format: warning: the image is cut short" && [ -s cut.000 ]'
  rm -f cut.000
done

# --- Photographs ------------------------------------------------------------
# 40x20: the left 10 columns blue, the rest red; EXIF orientation 6 says the
# camera was turned, so the upright image is 20x40 with the blue on top.
"$convert" -size 40x20 xc:red -fill blue -draw 'rectangle 0,0 9,19' plain.jpg
{ head -c 2 plain.jpg
  printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
  tail -c +3 plain.jpg; } >turned.jpg
"$tool" make turned.jpg turned.000 && "$tool" render turned.000 turned.png
"$tool" make plain.jpg plain.000 && "$tool" render plain.000 plain.png
check "EXIF orientation turns the photograph upright ($(colourat turned.png 320 30) on top, $(colourat turned.png 320 450) below)" \
  '[ "$(colourat turned.png 320 30)" = "srgb(85,85,255)" ] && [ "$(colourat turned.png 320 450)" = "srgb(255,85,85)" ]'
check "without it the image lies as stored (black above it: $(colourat plain.png 320 30))" \
  '[ "$(colourat plain.png 320 30)" = "srgb(0,0,0)" ]'

"$convert" -size 64x48 xc:navy -colorspace CMYK cmyk.jpg
"$tool" make cmyk.jpg cmyk.000 && "$tool" render cmyk.000 cmyk.png
check "a CMYK JPEG keeps its colours: navy is blue ($(colourat cmyk.png 320 240))" \
  '[ "$(colourat cmyk.png 320 240)" = "srgb(0,0,170)" ]'

# --- render reports what it read ------------------------------------------
run render folder folder.png
check "render of a directory fails with status 2 and writes nothing (status $status)" \
  '[ $status = 2 ] && says "folder: Is a directory" && [ ! -e folder.png ]'
run render /proc/self/mem mem.png
check "render of a file whose reads fail (EIO) fails with status 2 and writes nothing (status $status)" \
  '[ $status = 2 ] && says "Input/output error" && [ ! -e mem.png ]'

# An empty picture, or a named pipe that nobody writes to (which must not
# hold the tool), would draw a black screen: named instead, nothing written,
# an older output kept.
: >empty.000
mkfifo nowriter.000
for command in "render empty.000 nothing.png" "render nowriter.000 nothing.png" "record empty.000 nothing.gif" \
               "record nowriter.000 nothing.gif" "record nowriter.000 -"; do
  picture=${command#* } picture=${picture%% *} output=${command##* }
  [ "$output" = - ] || printf 'old' >"$output"
  # shellcheck disable=SC2086
  timeout 10 "$tool" $command >stdout 2>"$err"
  status=$?
  name="an empty file"
  [ -p "$picture" ] && name="a named pipe that nothing was written to"
  check "'$command' names $name in one line, status 2 (status $status), the old output kept" \
    '[ $status = 2 ] && [ "$(cat "$err")" = "af-zirud-picture: $picture: $name" ] &&
     { [ "$output" = - ] && [ ! -s stdout ] || [ "$(cat "$output")" = old ]; }'
done

summary tool
