// Fonts kept as drawings in the source: eight glyphs to a strip, under a line
// naming the code of each ("0x41"), '#' a set dot, each glyph eight dots wide
// and one column apart. Parsed at compile time; the labels are checked so that
// a glyph drawn out of place fails the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::glyphdrawing {

constexpr int glyphwidth = 8, perstrip = 8, columnwidth = glyphwidth + 1;

constexpr int hexdigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// `count` glyphs of `height` rows, the first for code `first`; each row has its
// leftmost dot in the most significant bit.
template <int height, int count, std::size_t lines>
constexpr std::array<std::array<std::uint8_t, height>, count> parse(const std::string_view (&drawing)[lines],
                                                                     int first) {
  constexpr int linesperstrip = 1 + height;
  static_assert(lines == (count + perstrip - 1) / perstrip * linesperstrip, "a strip is missing or too long");
  std::array<std::array<std::uint8_t, height>, count> glyphs{};
  for (int g = 0; g < count; ++g) {
    const int strip = g / perstrip, column = (g % perstrip) * columnwidth;
    const std::string_view label = drawing[strip * linesperstrip].substr(column + 2, 4);
    if (label[0] != '0' || label[1] != 'x' || hexdigit(label[2]) * 16 + hexdigit(label[3]) != first + g)
      throw "font drawing: glyph out of place";
    for (int r = 0; r < height; ++r) {
      const std::string_view row = drawing[strip * linesperstrip + 1 + r].substr(column, glyphwidth);
      std::uint8_t bits = 0;
      for (char dot : row) bits = static_cast<std::uint8_t>(bits << 1 | (dot == '#'));
      glyphs[g][r] = bits;
    }
  }
  return glyphs;
}

}  // namespace platform::glyphdrawing
