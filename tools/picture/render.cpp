#include "tools/picture/render.h"

#include <cerrno>

#include "platform/hosts/files/hostfiles.h"
#include "tools/picture/painting.h"

namespace tools {

std::optional<std::vector<std::uint8_t>> renderpicture(const std::string& path) {
  Painting painting(platform::hostfiles::pathsource(path));
  // The decoder stops at the end of the file and at a failed read alike (a
  // directory, an I/O error): only the stream tells them apart.
  if (const int error = painting.run(); error != 0) {
    errno = error;
    return std::nullopt;
  }
  const std::uint8_t* screen = painting.machine.vga.scanout();
  // scanout refreshes only changed rows; a fresh mode set marked them all.
  return std::vector<std::uint8_t>(screen, screen + platform::vga::width * platform::vga::height);
}

}  // namespace tools
