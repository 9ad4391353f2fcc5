// The 8x16 glyphs of the text screen: our own drawing of printable ASCII in the
// proportions of a VGA text font.
#pragma once

#include <array>
#include <cstdint>

namespace platform::textfont {

constexpr int glyphwidth = 8, glyphheight = 16;
constexpr unsigned char first = 0x20, last = 0x7E;

// Scan lines 0-15 of a glyph, the most significant bit leftmost.
using Glyph = std::array<std::uint8_t, glyphheight>;

// The glyph for c; a character outside printable ASCII has an empty one.
const Glyph& glyph(unsigned char c);

}  // namespace platform::textfont
