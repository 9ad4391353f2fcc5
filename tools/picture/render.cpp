#include "tools/picture/render.h"

#include <cstring>

#include "io/failure.h"
#include "platform/hosts/files/hostfiles.h"
#include "tools/picture/countedstream.h"
#include "tools/picture/painting.h"
#include "tools/picture/probe.h"

namespace tools {
namespace {
// What the picture stage left on the screen.
std::vector<std::uint8_t> screenof(Painting& painting) {
  const std::uint8_t* screen = painting.machine.vga.scanout();
  // scanout refreshes only changed rows; a fresh mode set marked them all.
  return std::vector<std::uint8_t>(screen, screen + platform::vga::width * platform::vga::height);
}

// A failure told, for a function whose result is optional.
std::nullopt_t failed(std::string& why, std::string reason) {
  io::failwith(why, std::move(reason));
  return std::nullopt;
}
}  // namespace

std::optional<std::vector<std::uint8_t>> renderpicture(const std::string& path, std::string& why) {
  std::uint64_t bytes = 0;
  std::string format;
  std::FILE* file = platform::hostfiles::openforreading(path.c_str());
  std::FILE* stream = file != nullptr ? countedstream(file, bytes, format) : nullptr;
  if (stream == nullptr) return failed(why, format.empty() ? std::strerror(errno) : notapicture(format));
  Painting painting(platform::streamsource(stream));
  // The decoder stops at the end of the file and at a failed read alike (a
  // directory, an I/O error): only the stream tells them apart.
  const int error = painting.run();
  if (!format.empty()) return failed(why, notapicture(format));
  if (error != 0) return failed(why, std::strerror(error));
  if (bytes == 0) return failed(why, nothingin(path.c_str()));
  return screenof(painting);
}

std::optional<std::vector<std::uint8_t>> renderpicture(std::vector<std::uint8_t> bytes, std::string& why) {
  Painting painting(platform::hostfiles::memorysource(std::move(bytes)));
  if (const int error = painting.run(); error != 0) return failed(why, std::strerror(error));
  return screenof(painting);
}

}  // namespace tools
