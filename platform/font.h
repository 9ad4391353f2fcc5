// The 8x8 font of the graphics library: our own drawing of printable ASCII.
#pragma once

#include <array>
#include <cstdint>

namespace platform::font {

constexpr int cellsize = 8;
constexpr unsigned char first = 0x20, last = 0x7E;

// Row r of the glyph for c, most significant bit leftmost; a character outside
// printable ASCII has an empty glyph.
std::uint8_t glyphrow(unsigned char c, int r);

}  // namespace platform::font
