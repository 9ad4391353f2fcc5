#include "tools/picture/render.h"

#include <cstring>

#include "platform/hosts/files/hostfiles.h"
#include "tools/picture/countedstream.h"
#include "tools/picture/painting.h"

namespace tools {
namespace {
// What the picture stage left on the screen.
std::vector<std::uint8_t> screenof(Painting& painting) {
  const std::uint8_t* screen = painting.machine.vga.scanout();
  // scanout refreshes only changed rows; a fresh mode set marked them all.
  return std::vector<std::uint8_t>(screen, screen + platform::vga::width * platform::vga::height);
}
}  // namespace

std::optional<std::vector<std::uint8_t>> renderpicture(const std::string& path, std::string& why) {
  std::uint64_t bytes = 0;
  std::FILE* file = platform::hostfiles::openforreading(path.c_str());
  std::FILE* stream = file != nullptr ? countedstream(file, bytes) : nullptr;
  if (stream == nullptr) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  Painting painting(platform::streamsource(stream));
  // The decoder stops at the end of the file and at a failed read alike (a
  // directory, an I/O error): only the stream tells them apart.
  if (const int error = painting.run(); error != 0) {
    why = std::strerror(error);
    return std::nullopt;
  }
  if (bytes == 0) {
    why = nothingin(path.c_str());
    return std::nullopt;
  }
  return screenof(painting);
}

std::optional<std::vector<std::uint8_t>> renderpicture(std::vector<std::uint8_t> bytes, std::string& why) {
  Painting painting(platform::hostfiles::memorysource(std::move(bytes)));
  if (const int error = painting.run(); error != 0) {
    why = std::strerror(error);
    return std::nullopt;
  }
  return screenof(painting);
}

}  // namespace tools
