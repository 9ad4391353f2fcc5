// PNG files of the 640x480 screen, in the display's 16 standard colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/convert.h"

namespace tools {

// Writes 640x480 colour indices as an RGB PNG; false on failure, with the
// reason in `why`.
bool writeindexedpng(const std::string& path, const std::vector<std::uint8_t>& indices, std::string* why = nullptr);

// Reads a 640x480 PNG back to colour indices; nullopt when the file is not
// such a picture or holds a colour outside the 16.
std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path);

// A PNG held in memory, decoded to RGBA.
bool decodepng(const std::uint8_t* data, std::size_t size, Image& image, std::string& why);

}  // namespace tools
