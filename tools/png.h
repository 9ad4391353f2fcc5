// PNG files of the screen (640x480 graphics, or the 720x400 text screen)
// through libpng: the display's 16 colours written as a 4-bit palette image,
// and PNGs read back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/convert.h"

namespace tools {

// Colour indices 0-15 as a 4-bit palette PNG in the display's 16 colours.
bool writepalettepng(std::FILE* out, const std::uint8_t* indices, int width, int height, std::string& why);

// A PNG held in memory, decoded to RGBA (tools::Image from tools/convert.h).
bool decodepng(const std::uint8_t* data, std::size_t size, Image& image, std::string& why);

// A 640x480 PNG read back to colour indices; nullopt if it is not such a picture.
std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path);
// The same for a picture of another size.
std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path, int width, int height);

}  // namespace tools
