# Installs missing Debian packages: ensure_packages NAME...
# Uses apt-get, through sudo when not root. Before it installs, one line says
# how many packages the install adds (with what they need) and the room they
# take; apt's output goes to one log, packages_log, named on that line, and
# shown in part when the install fails. While another install holds one of
# apt's locks (the package lists', the download folder's, dpkg's), it waits
# for it, saying so, up to apt_lock_wait seconds, instead of failing at once.
apt_lock_wait=900
packages_log="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/packages.log"

ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  # apt in English (its lock messages are read below) and asking nothing,
  # also through sudo, which starts it with an environment of its own.
  local as=(env LC_ALL=C DEBIAN_FRONTEND=noninteractive)
  [ "$(id -u)" -eq 0 ] || as=(sudo "${as[@]}")
  mkdir -p "$(dirname "$packages_log")"
  apt_run "${as[@]}" apt-get update -qq || { apt_failed "the package lists' update"; return 1; }
  echo "Installing $(apt_plan "${missing[@]}") for: ${missing[*]} (apt's output in $packages_log)" >&2
  apt_run "${as[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    { apt_failed "Installing ${missing[*]}"; return 1; }
}

apt_failed() {
  tail -n 15 "$packages_log" >&2
  echo "$1 failed; apt's whole output is in $packages_log" >&2
}

# What installing NAME... adds, as apt would install it: "N packages (SIZE)"
# (SIZE in MB or GB, 1000-based as apt says it), from a simulated install,
# which needs no lock and no root.
apt_plan() {
  local names
  names=$(LC_ALL=C apt-get -s -qq install --no-install-recommends "$@" 2>/dev/null | awk '$1 == "Inst" { print $2 }')
  [ -n "$names" ] || { [ $# = 1 ] && echo "1 package" || echo "$# packages"; return; }
  # shellcheck disable=SC2086
  LC_ALL=C apt-cache show --no-all-versions $names 2>/dev/null | awk -v n="$(wc -l <<<"$names")" '
    /^Installed-Size:/ { kib += $2 }
    END {
      mb = kib * 1024 / 1e6
      size = (mb >= 1000) ? sprintf("%.1f GB", mb / 1000) : sprintf("%.0f MB", mb)
      printf "%d package%s (%s)", n, (n == 1) ? "" : "s", size
    }'
}

# apt_run COMMAND...: runs an apt command, its output to the log.
# apt gives up at once when a lock it needs is held (its own lock timeout
# covers dpkg's locks only, and says so only in the log), so the command is
# tried again while a held lock is what stopped it, the wait said once on
# standard error with the lock's name.
apt_run() {
  local deadline=$((SECONDS + apt_lock_wait)) said="" err lock
  until err=$(LC_ALL=C "$@" 2>&1 >>"$packages_log"); do
    lock=$(sed -n 's/.*Could not get lock \([^ ]*[^ .]\).*/\1/p' <<<"$err" | head -n 1)
    if [ -z "$lock" ] || [ "$SECONDS" -ge "$deadline" ]; then
      printf '%s\n' "$err" >>"$packages_log"
      return 1
    fi
    [ "$said" = "$lock" ] || echo "Waiting for another package install to let go of apt's lock $lock..." >&2
    said=$lock
    sleep 3
  done
  [ -z "$err" ] || printf '%s\n' "$err" >>"$packages_log"
}

# What building the show and its tools needs.
build_packages=(build-essential cmake pkg-config libsdl2-dev libgtest-dev libbenchmark-dev)
# The picture tool's image loader and its PNG files.
build_packages+=(libgdk-pixbuf-2.0-dev libpng-dev)
# Text-mode art for the picture tool.
build_packages+=(libansilove-dev)
# Recording the show as an animated GIF.
build_packages+=(libgif-dev)

# What building the web page needs (web.sh): emscripten and the build tool its
# CMake files are made for; npm (with the certificates to reach its registry)
# for the Closure compiler, where Node.js does not bring its own npm.
web_packages=(emscripten node-acorn cmake make ca-certificates)
command -v npm >/dev/null || web_packages+=(npm)

# The fuzzer's compiler and its runtime (libFuzzer and the sanitizers):
# libclang-rt-dev is the runtime of Debian's default clang (14 on Debian 12,
# 19 on Debian 13).
fuzz_packages=(clang libclang-rt-dev)
ensure_fuzz_packages() { ensure_packages "${fuzz_packages[@]}"; }
