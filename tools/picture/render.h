// What the show's picture stage leaves on the screen for a picture file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// Decodes the file through the show's own picture stage on a headless
// machine; the 640x480 colour indices, or nullopt with `why` when the file
// cannot be opened or read, holds nothing (an empty file, a named pipe that
// nothing was written to: a black screen that nobody drew), or is an image or
// text-mode art (probe.h).
std::optional<std::vector<std::uint8_t>> renderpicture(const std::string& path, std::string& why);
// The same for a picture file's bytes held in memory.
std::optional<std::vector<std::uint8_t>> renderpicture(std::vector<std::uint8_t> bytes, std::string& why);

}  // namespace tools
