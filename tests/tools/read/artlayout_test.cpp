// What the layout tells of each format before drawing: the header's size and
// font, the rows of the pair formats (binary text, Artworx, iCE Draw), where
// a part row is not drawn, and their refusals.
#include "tools/read/artlayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace ansiart = tools::ansiart;
using Bytes = std::vector<std::uint8_t>;

// 1 + 192 + 4096 = 4289 bytes come before the first cell.
constexpr std::size_t artworxheader = 1 + 64 * 3 + 4096;  // version, palette, font
constexpr std::size_t icedrawheader = 12, icedrawtail = 4096 + 48;  // font and palette after the cells

// A pair is a character and its attribute, two bytes, so 79 pairs make the 158 bytes named in the
// refusal below. The letters used as filling do not matter to the row count.
Bytes binary(std::size_t pairs) { return Bytes(2 * pairs, 'b'); }
Bytes artworx(std::size_t pairs) {
  Bytes art(artworxheader, 0);
  art.insert(art.end(), 2 * pairs, 'a');
  return art;
}
// Bytes 8 and 9 hold the last column, low byte first, which is the width less one: 132 is stored
// as 131, 0 and 4097 as 0, 16. The width does not have to agree with the number of pairs, and the
// tests below use that.
Bytes icedraw(std::size_t pairs, int width = 80) {
  Bytes art{4, '1', '.', '4', 0, 0, 0, 0, std::uint8_t(width - 1), std::uint8_t((width - 1) >> 8), 0, 0};
  art.insert(art.end(), 2 * pairs, 'i');
  art.insert(art.end(), icedrawtail, 0);
  return art;
}

TEST(ArtLayout, HeadersGiveTheSizeAndFont) {
  // Width and height are stored low byte first, so 7, 1 is 7 + 256 = 263 rows. The 8 after them is
  // the font height, and it counts only while flag 0x02 says the file carries a font.
  Bytes xbin{'X', 'B', 'I', 'N', 0x1A, 100, 0, 7, 1, 8, 0x02};
  EXPECT_EQ(ansiart::headerof(ansiart::Format::xbin, xbin).columns, 100);
  EXPECT_EQ(ansiart::headerof(ansiart::Format::xbin, xbin).rows, 263);
  EXPECT_EQ(ansiart::headerof(ansiart::Format::xbin, xbin).cellheight, 8) << "its own font's";
  xbin[10] = 0;
  EXPECT_EQ(ansiart::headerof(ansiart::Format::xbin, xbin).cellheight, 16) << "no font of its own: the PC's";
  EXPECT_EQ(ansiart::headerof(ansiart::Format::icedraw, icedraw(80, 132)).columns, 132);
  EXPECT_EQ(ansiart::headerof(ansiart::Format::artworx, artworx(80)).columns, 80);
  EXPECT_EQ(ansiart::headerof(ansiart::Format::ansi, binary(80)).columns, 0) << "ANSI says nothing";
}

// 80 + 79 pairs are one short of two rows, the largest remainder there can be, and must still
// count as one.
TEST(ArtLayout, PairFormatsCountWholeRowsOnly) {
  struct Case {
    const char* what;
    ansiart::Format format;
    Bytes art;
    std::uint64_t textrows;
  } cases[] = {
      {"binary text, a row and a part", ansiart::Format::binary, binary(80 + 79), 1},
      {"binary text, two rows", ansiart::Format::binary, binary(160), 2},
      {"Artworx, a row and a part", ansiart::Format::artworx, artworx(80 + 79), 1},
      {"Artworx, two rows", ansiart::Format::artworx, artworx(160), 2},
      {"iCE Draw, a row and a part", ansiart::Format::icedraw, icedraw(80 + 79), 1},
      {"iCE Draw, two rows of 80 cells, whatever its width", ansiart::Format::icedraw, icedraw(160, 40), 2},
  };
  for (const Case& c : cases) {
    ansiart::ShownArt shown;
    std::string why;
    // An empty Shape gives no width, and binary text is then counted in rows of 80.
    ASSERT_TRUE(ansiart::cut(c.format, c.art, ansiart::Shape{}, shown, why)) << c.what << ": " << why;
    EXPECT_EQ(shown.textrows, c.textrows) << c.what;
  }
}

// Sizes sit one below what is needed: 79 pairs for a row of 80, or a byte less than the fixed
// parts. The last iCE Draw case has a full row of 80 cells, so its width alone is the ground for
// refusal.
TEST(ArtLayout, PairFormatsRefuseArtWithNothingToDraw) {
  struct Case {
    ansiart::Format format;
    Bytes art;
    std::string why;
  } cases[] = {
      {ansiart::Format::binary, binary(79), "binary text of 158 bytes, less than one row of 80 columns"},
      {ansiart::Format::binary, Bytes{'b'}, "binary text of 1 byte, less than one row of 80 columns"},
      {ansiart::Format::artworx, Bytes(artworxheader - 1, 0), "an Artworx file shorter than its palette and font"},
      {ansiart::Format::artworx, artworx(79), "an Artworx file with less than one row of art"},
      {ansiart::Format::icedraw, Bytes(icedrawheader + icedrawtail - 1, 0),
       "an iCE Draw file shorter than its font and palette"},
      {ansiart::Format::icedraw, icedraw(79), "iCE Draw art with less than one row of 80 cells"},
      {ansiart::Format::icedraw, icedraw(80, 4097), "iCE Draw art 4097 columns wide, more than libansilove's 4096"},
  };
  for (const Case& c : cases) {
    ansiart::ShownArt shown;
    std::string why;
    EXPECT_FALSE(ansiart::cut(c.format, c.art, ansiart::Shape{}, shown, why)) << c.why;
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
