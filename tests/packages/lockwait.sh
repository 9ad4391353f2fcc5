#!/usr/bin/env bash
# ensure_packages's apt commands while another install holds one of apt's
# locks: the command is tried again until the lock is free, within
# apt_lock_wait seconds, the wait said once with the lock's name, and then
# fails with apt's own reason in the log. apt works here on a scratch world
# of its own: package lists, download folder and dpkg state in the scratch
# folder, one source that is a folder there holding one small package of our
# making, and downloads only, so nothing is fetched and the machine's own
# lists, cache and installed packages are never touched.
# What an install will add is told first, from the same lists.
#   lockwait.sh PACKAGES.SH
set -uo pipefail
packages="$(realpath "$1")"
. "$(dirname "$0")/../lib/harness.sh"
harness_init
needs python3 apt-get dpkg-deb sha256sum
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/dpkg" "$work/state" "$work/repo" \
  "$work/sources.list.d" "$work/pkg/DEBIAN"
: >"$work/dpkg/status"

# The package: nothing in it but its name.
printf 'Package: afz-lockwait-probe\nVersion: 1.0\nArchitecture: all\nMaintainer: nobody <nobody@example.org>\nDescription: empty\n' \
  >"$work/pkg/DEBIAN/control"
dpkg-deb -b "$work/pkg" "$work/repo/probe.deb" >/dev/null || exit 1
{
  sed 's/^Description:/Installed-Size: 2500\nFilename: .\/probe.deb\nSize: '"$(stat -c %s "$work/repo/probe.deb")"'\nSHA256: '"$(sha256sum <"$work/repo/probe.deb" | cut -d' ' -f1)"'\nDescription:/' \
    "$work/pkg/DEBIAN/control"
} >"$work/repo/Packages"
printf 'Origin: lockwait\nSuite: ./\nSHA256:\n %s %s Packages\n' "$(sha256sum <"$work/repo/Packages" | cut -d' ' -f1)" \
  "$(stat -c %s "$work/repo/Packages")" >"$work/repo/Release"
echo "deb [trusted=yes] copy:$work/repo ./" >"$work/sources.list"
cat >"$work/apt.conf" <<EOT
Dir::State "$work/state";
Dir::State::Lists "$work/lists";
Dir::State::status "$work/dpkg/status";
Dir::Etc::SourceList "$work/sources.list";
Dir::Etc::SourceParts "$work/sources.list.d";
Dir::Cache "$work/cache";
APT::Get::Download-Only "true";
EOT
export APT_CONFIG="$work/apt.conf"

# holdlock FILE SECONDS: holds FILE's lock as apt and dpkg do (an fcntl lock).
holdlock() {
  : >"$work/held"
  python3 -c 'import fcntl, os, sys, time
f = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[2]))' "$1" "$2" >"$work/held" &
  holder=$!
  track "$holder"
  local _
  for _ in $(seq 100); do [ -s "$work/held" ] && return; sleep 0.05; done
}
# apt_command update|install WAIT: one of ensure_packages's apt commands,
# apt_lock_wait being WAIT.
apt_command() {
  local what=(update -qq)
  [ "$1" = install ] && what=(install -y -qq afz-lockwait-probe)
  rm -f "$work/cache/archives/probe.deb" "$work/cache/archives"/afz-lockwait-probe*.deb
  (. "$packages"; packages_log="$work/packages.log"; apt_lock_wait=$2; apt_run apt-get "${what[@]}") 2>"$work/stderr"
}

check "the scratch source serves the package" 'apt_command update 0 && apt_command install 0 &&
  ls "$work/cache/archives"/afz-lockwait-probe_1.0_all.deb >/dev/null'

# The line before an install: the count and the room, as apt says it
# (2,500 KiB are 2.56 MB).
check "the install is told as its count and size" \
  '[ "$(. "$packages"; apt_plan afz-lockwait-probe)" = "1 package (3 MB)" ]'

# The whole of ensure_packages: the lists updated, the one line, the install.
# It asks sudo of a user other than root, and sudo would start apt in an
# environment of its own, away from this scratch apt: here it is told it is
# root whoever runs the test.
rm -f "$work/cache/archives"/afz-lockwait-probe*.deb
(. "$packages"; packages_log="$work/packages.log"; id() { echo 0; }; ensure_packages afz-lockwait-probe) 2>"$work/stderr"
status=$?
check "ensure_packages says in one line what it adds, then installs it" \
  '[ $status -eq 0 ] && [ "$(cat "$work/stderr")" = "Installing 1 package (3 MB) for: afz-lockwait-probe (apt'"'"'s output in $work/packages.log)" ] &&
   [ -s "$work/cache/archives/afz-lockwait-probe_1.0_all.deb" ]'

# Each lock, and the command that needs it.
while read -r lock command; do
  holdlock "$work/$lock" 3
  start=$(now)
  apt_command "$command" 30
  status=$?
  check "$lock held: $command waits for it, then runs" \
    '[ $status -eq 0 ] && [ "$(echo "$(since "$start") >= 2" | bc)" = 1 ]'
  check "$lock held: the wait is said once on standard error, naming the lock" \
    '[ "$(grep -c "^Waiting for another package install to let go of apt'"'"'s lock $work/$lock\.\.\.$" "$work/stderr")" = 1 ] &&
     [ "$(wc -l <"$work/stderr")" = 1 ]'
  [ "$command" = install ] && check "$lock held: the package is downloaded after the wait" \
    '[ -s "$work/cache/archives/afz-lockwait-probe_1.0_all.deb" ]'
  wait "$holder" 2>/dev/null
done <<'LOCKS'
lists/lock update
cache/archives/lock install
dpkg/lock-frontend install
dpkg/lock install
LOCKS

holdlock "$work/cache/archives/lock" 30
start=$(now)
apt_command install 2
status=$?
check "a lock held beyond apt_lock_wait fails the command" '[ $status -ne 0 ] && [ "$(echo "$(since "$start") < 20" | bc)" = 1 ]'
check "apt's reason is in the log" 'grep -q "Could not get lock $work/cache/archives/lock" "$work/packages.log"'
kill "$holder"
wait "$holder" 2>/dev/null

apt_command install 30
status=$?
check "a free lock is taken at once" '[ $status -eq 0 ] && ! grep -q Waiting "$work/stderr"'
: >"$work/sources.list.d/none.list"
echo "deb [trusted=yes] file:$work/nothing-here ./" >"$work/sources.list"
apt_command update 30
status=$?
check "another failure is no lock, and fails at once" '[ $status -ne 0 ] && ! grep -q Waiting "$work/stderr"'
summary lockwait
