#include "tools/render.h"

#include <cerrno>

#include "platform/files.h"
#include "platform/hosts/headlessmachine.h"
#include "show/picture.h"

namespace tools {

std::optional<std::vector<std::uint8_t>> renderpicture(const std::string& path) {
  platform::HeadlessMachine pc;
  pc.entergraphics();
  picturefile = platform::openforreading(path.c_str());
  if (picturefile == nullptr) return std::nullopt;
  showpicture();
  // The decoder stops at the end of the file and at a failed read alike (a
  // directory, an I/O error): only the stream tells them apart.
  const bool failed = std::ferror(picturefile);
  const int error = errno;
  std::fclose(picturefile);
  picturefile = nullptr;
  if (failed) {
    errno = error;
    return std::nullopt;
  }
  const std::uint8_t* screen = pc.machine.vga.scanout();
  // scanout refreshes only changed rows; a fresh mode set marked them all.
  return std::vector<std::uint8_t>(screen, screen + platform::vga::width * platform::vga::height);
}

}  // namespace tools
