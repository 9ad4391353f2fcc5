// The XBin reader against xbin.c: its header, its compressed runs, a font
// height without a font, and its refusals. The reader writes the window
// back as an uncompressed XBin of the shown rows and columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/read/artlayout.h"

namespace {
namespace ansiart = tools::ansiart;
using Bytes = std::vector<std::uint8_t>;

// Bits of the header's last byte, at offset 10.
constexpr std::uint8_t palette = 0x01, font = 0x02, compressed = 0x04, chars512 = 0x10;

// Writes the 11-byte header, then the palette, the font and the body, in the order the format
// fixes. Width and height go low byte first: 4097 columns become 0x01, 0x10. The body is not
// checked against the size, which lets the tests build art that is too short.
Bytes xbin(int columns, int rows, int fontlines, std::uint8_t flags, const Bytes& body) {
  Bytes art{'X', 'B', 'I', 'N', 0x1A, std::uint8_t(columns), std::uint8_t(columns >> 8), std::uint8_t(rows),
            std::uint8_t(rows >> 8), std::uint8_t(fontlines), flags};
  if (flags & palette) art.insert(art.end(), 48, 0x15);
  // A character takes one byte per line, so a 16-line font of 256 characters is 4096 bytes, and
  // one of 512 is 8192. Without the font bit nothing is added, even when chars512 is set.
  if (flags & font) art.insert(art.end(), std::size_t(fontlines) * 256 * (flags & chars512 ? 2 : 1), 0xAA);
  art.insert(art.end(), body.begin(), body.end());
  return art;
}

// Sets no columns, since an XBin carries its width in its own header.
ansiart::Shape shape(std::int64_t firstrow = 0, int shownrows = 30) {
  ansiart::Shape s;
  s.firstrow = firstrow, s.shownrows = shownrows;
  return s;
}

// The cut's cells, "ca" for character and attribute, after its header.
std::vector<std::string> cellsof(const ansiart::ShownArt& shown, std::size_t header) {
  // `header` is what stands before the cells: 11 bytes, or 11 + 48 when the cut keeps a palette.
  std::vector<std::string> cells;
  for (std::size_t at = header; at + 2 <= shown.art.size(); at += 2)
    cells.push_back({static_cast<char>(shown.art[at]), static_cast<char>(shown.art[at + 1])});
  return cells;
}

TEST(XBin, CompressedRunsUnpackAsXbinCReadsThem) {
  using Cells = std::vector<std::string>;
  // A run's first byte holds its kind in the top two bits and its length less one in the other
  // six. 0x42 is kind 01 and 2 + 1 = 3 cells: one character, then three attributes. 0x82 is kind
  // 10, one attribute and three characters; 0xC2 is kind 11, one pair shown three times. The plain
  // run 0x01 gives only two of the three cells, and the last stays zero.
  struct Case {
    const char* what;
    Bytes body;
    Cells cells;
  } cases[] = {
      {"plain pairs", {0x01, 'a', '1', 'b', '2'}, {"a1", "b2", "\0\0"}},
      {"a character repeated, attributes each", {0x42, 'a', '1', '2', '3'}, {"a1", "a2", "a3"}},
      {"an attribute repeated, characters each", {0x82, '1', 'a', 'b', 'c'}, {"a1", "b1", "c1"}},
      {"a pair repeated", {0xC2, 'a', '1'}, {"a1", "a1", "a1"}},
      {"runs one after another", {0xC0, 'a', '1', 0x41, 'b', '2', '3'}, {"a1", "b2", "b3"}},
  };
  for (Case& c : cases) {
    // "\0\0" makes an empty string, as the literal is read only up to its first zero byte.
    // Resizing turns it into the two zero bytes meant; the other cells already have two.
    for (std::string& cell : c.cells) cell.resize(2);
    ansiart::ShownArt shown;
    std::string why;
    ASSERT_TRUE(ansiart::cut(ansiart::Format::xbin, xbin(3, 1, 16, compressed, c.body), shape(), shown, why))
        << c.what << ": " << why;
    EXPECT_EQ(cellsof(shown, 11), c.cells) << c.what;
    EXPECT_EQ(shown.art[10] & compressed, 0) << c.what << ": written back uncompressed";
  }
}

TEST(XBin, TheWindowIsWrittenBackWithItsOwnSize) {
  const Bytes body{'a', '1', 'b', '2', 'c', '3', 'd', '4', 'e', '5', 'f', '6'};  // 2 columns, 3 rows
  ansiart::ShownArt shown;
  std::string why;
  ASSERT_TRUE(ansiart::cut(ansiart::Format::xbin, xbin(2, 3, 16, palette, body), shape(1, 1), shown, why)) << why;
  EXPECT_EQ(shown.textrows, 3u);
  EXPECT_EQ(shown.textcolumns, 2);
  // The palette is carried over, and one row of two cells takes 4 bytes. A wrong size ends the
  // test before the header bytes are indexed.
  ASSERT_EQ(shown.art.size(), 11u + 48 + 4);
  EXPECT_EQ(shown.art[5] | shown.art[6] << 8, 2) << "width";
  EXPECT_EQ(shown.art[7] | shown.art[8] << 8, 1) << "height: the window's row";
  EXPECT_EQ(cellsof(shown, 11 + 48), (std::vector<std::string>{"c3", "d4"}));
}

TEST(XBin, AShortFontHeightWithoutAFontIsDrawnInThePcsFont) {
  // 5 rows of 8 lines are 40 lines: two rows of the PC's 16 and half a third.
  ansiart::ShownArt shown;
  std::string why;
  ASSERT_TRUE(ansiart::cut(ansiart::Format::xbin, xbin(1, 5, 8, 0, Bytes(10, 'x')), shape(), shown, why)) << why;
  EXPECT_EQ(shown.textrows, 3u);
  // The image keeps its true 40 lines, not the 48 that three whole rows of 16 would take.
  EXPECT_EQ(shown.imagelines, 40);
  EXPECT_EQ(shown.cellheight, 16);
  EXPECT_EQ(shown.art[9], 16) << "the cut is drawn in 16-line rows";
  // Starting one row down skips 16 lines, not 8, because the window's rows are counted in the
  // 16-line cell.
  ASSERT_TRUE(ansiart::cut(ansiart::Format::xbin, xbin(1, 5, 8, 0, Bytes(10, 'x')), shape(1), shown, why)) << why;
  EXPECT_EQ(shown.imagelines, 40 - 16) << "counted from the window's top";
}

TEST(XBin, RefusesWhatLibansiloveCannotDraw) {
  // 0x43 promises one character and four attributes, but only two attributes follow.
  const Bytes cutrun = xbin(4, 1, 16, compressed, {0x43, 'a', '1', '2'});
  Bytes cutpalette = xbin(1, 1, 16, palette, {});
  // Leaves 47 of the palette's 48 bytes.
  cutpalette.pop_back();
  struct Case {
    const char* what;
    Bytes art;
    std::string why;
  } cases[] = {
      {"no signature", {'X', 'B', 'I', 'M', 0x1A, 1, 0, 1, 0, 16, 0}, "not XBin: it does not begin with XBIN and 0x1A"},
      {"a cut header", {'X', 'B', 'I', 'N', 0x1A, 1, 0}, "an XBin cut inside its header"},
      {"a font past 32 lines", xbin(1, 1, 33, 0, {'a', '1'}), "an XBin whose font is 33 lines high, more than 32"},
      {"no columns", xbin(0, 1, 16, 0, {}), "an XBin 0 columns wide; libansilove draws 1 to 4096"},
      {"too many columns", xbin(4097, 1, 16, 0, {}), "an XBin 4097 columns wide; libansilove draws 1 to 4096"},
      {"no rows", xbin(1, 0, 16, 0, {}), "an XBin of no rows"},
      {"512 characters without their font", xbin(1, 1, 16, chars512, {'a', '1'}),
       "an XBin of 512 characters without their font, which libansilove cannot draw"},
      {"a palette cut short", cutpalette, "an XBin cut inside its palette or font"},
      {"a run cut short", cutrun, "a compressed XBin cut inside a run, which libansilove would read past its end"},
  };
  for (const Case& c : cases) {
    ansiart::ShownArt shown;
    std::string why;
    EXPECT_FALSE(ansiart::cut(ansiart::Format::xbin, c.art, shape(), shown, why)) << c.what;
    // Comparing the reason as well shows that each file was refused for the fault it was built
    // with.
    EXPECT_EQ(why, c.why) << c.what;
  }
}

}  // namespace
