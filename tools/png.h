// PNG files of the screen (640x480 graphics, or the 720x400 text screen), in the
// display's 16 standard colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// Writes 640x480 colour indices as an RGB PNG; false on failure, with the
// reason in `why`.
bool writeindexedpng(const std::string& path, const std::vector<std::uint8_t>& indices, std::string* why = nullptr);

// Reads a 640x480 PNG back to colour indices; nullopt when the file is not
// such a picture or holds a colour outside the 16.
std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path);

// The same for a picture of another size.
bool writeindexedpng(const std::string& path, const std::vector<std::uint8_t>& indices, int width, int height,
                     std::string* why = nullptr);
std::optional<std::vector<std::uint8_t>> readindexedpng(const std::string& path, int width, int height);

}  // namespace tools
