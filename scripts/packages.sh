# Installs missing Debian packages: ensure_packages NAME...
# Uses apt-get, through sudo when not root. Its output goes to one log,
# packages_log, named on the line that says what is installed, and shown in
# part when the install fails. While another install holds the package
# manager's locks, it waits for them (up to apt_lock_wait seconds) instead of
# failing at once.
apt_lock_wait=180
packages_log="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/packages.log"

ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]} (apt's output in $packages_log)" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  mkdir -p "$(dirname "$packages_log")"
  # The install's dpkg locks: apt itself waits for them.
  if ! apt_update "${sudo[@]}" ||
     ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
         -o DPkg::Lock::Timeout="$apt_lock_wait" "${missing[@]}" >>"$packages_log" 2>&1; then
    tail -n 15 "$packages_log" >&2
    echo "Installing ${missing[*]} failed; apt's whole output is in $packages_log" >&2
    return 1
  fi
}

# apt-get update gives up at once when the package lists' lock is held (apt's
# lock timeout covers only dpkg's locks), so it is tried again while that lock
# is what stopped it: apt_update [sudo]. Its output goes to the log.
apt_update() {
  local deadline=$((SECONDS + apt_lock_wait)) said="" err
  until err=$(LC_ALL=C "$@" apt-get update -qq 2>&1); do
    if ! grep -q 'Could not get lock' <<<"$err" || [ "$SECONDS" -ge "$deadline" ]; then
      printf '%s\n' "$err" >>"$packages_log"
      return 1
    fi
    [ -n "$said" ] || echo "Waiting for another package install to let go of apt's lists..." >&2
    said=1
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

# The fuzzer's compiler and its runtime (libFuzzer and the sanitizers), whose
# package is named after clang's version: 14 on Debian 12, 19 on Debian 13.
ensure_fuzz_packages() {
  ensure_packages clang || return 1
  local major
  major="$(clang -dumpversion | cut -d. -f1)"
  ensure_packages "libclang-rt-$major-dev"
}
