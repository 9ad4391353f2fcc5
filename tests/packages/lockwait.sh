#!/usr/bin/env bash
# ensure_packages while another install holds apt's locks: apt-get update is
# tried again until the lists' lock is free, within apt_lock_wait seconds, and
# then fails with apt's own reason in the log. The package lists here are a
# scratch folder of our own with no sources and a cache of its own, so nothing
# is fetched and the machine's own lists and cache are never touched.
#   lockwait.sh PACKAGES.SH
set -uo pipefail
packages="$(realpath "$1")"
. "$(dirname "$0")/../lib/harness.sh"
harness_init
needs python3 apt-get
mkdir -p "$work/lists/partial" "$work/sources.list.d" "$work/cache/archives/partial"
: >"$work/sources.list"
cat >"$work/apt.conf" <<EOT
Dir::State::Lists "$work/lists";
Dir::Etc::SourceList "$work/sources.list";
Dir::Etc::SourceParts "$work/sources.list.d";
Dir::Cache "$work/cache";
EOT
export APT_CONFIG="$work/apt.conf"

# Holds the lists' lock as apt does (an fcntl lock) for $1 seconds.
holdlock() {
  python3 -c 'import fcntl, os, sys, time
f = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[2]))' "$work/lists/lock" "$1" >"$work/held" &
  holder=$!
  track "$holder"
  local _
  for _ in $(seq 100); do [ -s "$work/held" ] && return; sleep 0.05; done
}
update() {
  (. "$packages"; packages_log="$work/packages.log"; apt_lock_wait=$1; apt_update) 2>"$work/stderr"
}

holdlock 3
start=$(now)
update 30
status=$?
check "a held lock is waited for, then the update runs" '[ $status -eq 0 ] && [ "$(echo "$(since "$start") >= 2" | bc)" = 1 ]'
check "the wait is said once on standard error" '[ "$(grep -c "Waiting for another package install" "$work/stderr")" = 1 ]'

: >"$work/held"
holdlock 30
start=$(now)
update 2
status=$?
check "a lock held beyond apt_lock_wait fails the update" '[ $status -ne 0 ] && [ "$(echo "$(since "$start") < 20" | bc)" = 1 ]'
check "apt's reason is in the log" 'grep -q "Could not get lock" "$work/packages.log"'

kill "$holder"
wait "$holder" 2>/dev/null
update 30
status=$?
check "a free lock is taken at once" '[ $status -eq 0 ] && ! grep -q Waiting "$work/stderr"'
summary lockwait
