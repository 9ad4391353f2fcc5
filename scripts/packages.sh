# Installs missing Debian packages: ensure_packages NAME...
# Uses apt-get, through sudo when not root.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# What building the show and its tools needs.
build_packages=(build-essential cmake pkg-config libsdl2-dev libgtest-dev libbenchmark-dev)
# The picture tool's image loader and its PNG files.
build_packages+=(libgdk-pixbuf-2.0-dev libpng-dev)
# Text-mode art for the picture tool.
build_packages+=(libansilove-dev)
# Recording the show as an animated GIF.
build_packages+=(libgif-dev)

# What building the web page needs (web.sh); npm comes with it where Node.js
# does not bring its own.
web_packages=(emscripten node-acorn)
