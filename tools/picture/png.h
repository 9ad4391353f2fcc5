// PNG files of the display's screen: the io library's PNG reader and writer
// with the VGA's 16 colours.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/png.h"
#include "platform/hosts/stage/palette.h"
#include "platform/vga.h"

namespace tools {

inline bool encodepalettepng(const std::uint8_t* indices, int width, int height, std::vector<std::uint8_t>& png,
                             std::string& why) {
  return io::encodepalettepng(indices, width, height, platform::palette::rgb(), png, why);
}
inline bool writepalettepng(std::FILE* out, const std::uint8_t* indices, int width, int height, std::string& why) {
  return io::writepalettepng(out, indices, width, height, platform::palette::rgb(), why);
}

// A PNG in the display's colours read back to indices; nullopt if it is not
// a picture of this size in those colours.
inline std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path,
                                                               int width = platform::vga::width,
                                                               int height = platform::vga::height) {
  return io::readindexedpng(path, width, height, platform::palette::rgb());
}

}  // namespace tools
