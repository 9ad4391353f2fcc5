/*
 * Checks the 8x8 font through glyphrow, which returns one row of a character as a byte: printable
 * characters need distinct shapes, all others are blank, and capitals leave a margin.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {
using platform::font::glyphrow;

std::vector<std::uint8_t> glyph(unsigned char c) {
  std::vector<std::uint8_t> rows;
  for (int r = 0; r < 8; ++r) rows.push_back(glyphrow(c, r));
  return rows;
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<std::vector<std::uint8_t>> seen;
  for (unsigned char c = 0x21; c <= 0x7E; ++c) {
    const auto rows = glyph(c);
    EXPECT_NE(rows, std::vector<std::uint8_t>(8, 0)) << "'" << c << "' is blank";
    // insert reports false in second when the same eight rows are already in the set, which means
    // two characters share a shape.
    EXPECT_TRUE(seen.insert(rows).second) << "'" << c << "' looks like another character";
  }
  EXPECT_EQ(glyph(' '), std::vector<std::uint8_t>(8, 0));
}

TEST(Font, CharactersOutsidePrintableAsciiAreBlank) {
  for (int c : {0x00, 0x1F, 0x7F, 0x80, 0xFF}) EXPECT_EQ(glyph(static_cast<unsigned char>(c)), std::vector<std::uint8_t>(8, 0)) << c;
}

TEST(Font, CapitalsKeepTheirLastColumnAndRowClear) {
  // So that the dedication's capitals never touch their neighbours.
  for (unsigned char c = 'A'; c <= 'Z'; ++c) {
    EXPECT_EQ(glyphrow(c, 7), 0) << c;
    // Bit 0 is the last column, so it must be clear in every row of a capital.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(glyphrow(c, r) & 1, 0) << c;
  }
}
}  // namespace
