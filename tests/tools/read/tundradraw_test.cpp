// The TundraDraw reader against tundra.c's two passes: the rows its first
// pass sizes the image by, the cells its second pass draws, and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/read/artlayout.h"

namespace {
namespace ansiart = tools::ansiart;
using Bytes = std::vector<std::uint8_t>;

// Puts the nine-byte header, 24 and TUNDRA24, before the codes. cellsof starts at offset 9 for the
// same reason.
Bytes tundra(const Bytes& codes) {
  Bytes art{24, 'T', 'U', 'N', 'D', 'R', 'A', '2', '4'};
  art.insert(art.end(), codes.begin(), codes.end());
  return art;
}
// Both numbers are 32 bits with the high byte first, row before column, so a move takes nine
// bytes: move(2, 1) is 1, 0 0 0 2, 0 0 0 1.
Bytes move(std::uint32_t row, std::uint32_t column) {
  Bytes code{1};
  for (const std::uint32_t v : {row, column})
    for (int shift = 24; shift >= 0; shift -= 8) code.push_back(static_cast<std::uint8_t>(v >> shift));
  return code;
}
// Six bytes: the code, the character it draws, a zero, then red, green and blue. Red 0xAA0000 with
// 'B' gives 2, 'B', 0, 0xAA, 0, 0.
Bytes foreground(std::uint8_t glyph, std::uint32_t rgb) {
  return {2, glyph, 0, std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
}
Bytes background(std::uint8_t glyph, std::uint32_t rgb) {
  return {4, glyph, 0, std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
}
// Ten bytes, the foreground before the background, each colour led by a zero. cellsof reads this
// same layout back, so the two must change together.
Bytes both(std::uint8_t glyph, std::uint32_t fg, std::uint32_t bg) {
  return {6, glyph, 0, std::uint8_t(fg >> 16), std::uint8_t(fg >> 8), std::uint8_t(fg),
          0, std::uint8_t(bg >> 16), std::uint8_t(bg >> 8), std::uint8_t(bg)};
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A cell of the window as the reader writes it back: one code of both colours.
struct Cell {
  char glyph;
  std::uint32_t foreground, background;
  // The tests compare whole vectors of cells, which needs this operator.
  bool operator==(const Cell&) const = default;
};
// Steps through the cut ten bytes at a time and expects a two-colour code at each step. Empty art
// gives no cells, and a tail shorter than ten bytes is passed over, so a test sees a lost cell
// only by comparing the whole list.
std::vector<Cell> cellsof(const ansiart::ShownArt& shown) {
  std::vector<Cell> cells;
  for (std::size_t at = 9; at + 10 <= shown.art.size(); at += 10) {
    const std::uint8_t* c = &shown.art[at];
    EXPECT_EQ(c[0], 6);
    cells.push_back({static_cast<char>(c[1]), std::uint32_t(c[3]) << 16 | c[4] << 8 | c[5],
                     std::uint32_t(c[7]) << 16 | c[8] << 8 | c[9]});
  }
  return cells;
}

// The art's width and the shown width are the same, so nothing is cropped sideways. The default of
// 30 rows is more than any sizing case has, so those cases see the whole image.
ansiart::Shape shape(int columns, std::int64_t firstrow = 0, int shownrows = 30) {
  ansiart::Shape s;
  s.columns = columns, s.showncolumns = columns, s.firstrow = firstrow, s.shownrows = shownrows;
  return s;
}

TEST(TundraDraw, SizesByTheFirstPassAndDrawsByTheSecond) {
  constexpr std::uint32_t red = 0xAA0000, blue = 0x0000AA;
  // `textrows` checks the sizing and `cells` the drawing, which can disagree. With "A", move(2,
  // 1), "B", the sizing takes the move's row as the height, 2, so only rows 0 and 1 exist and B on
  // row 2 is not shown. With foreground(4, red) between A and B, the sizing counts three columns,
  // two rows of 2; the drawing fills only two cells, and B still takes the red.
  struct Case {
    const char* what;
    Bytes codes;
    int columns;
    std::uint64_t textrows;
    std::vector<Cell> cells;  // the window, row after row
  } cases[] = {
      {"text fills a row", text("ABCD"), 4, 1, {{'A', 0, 0}, {'B', 0, 0}, {'C', 0, 0}, {'D', 0, 0}}},
      {"a colour code carries its character, in its colour",
       text("A") + foreground('B', red) + background('C', blue) + both('D', blue, red), 4, 1,
       {{'A', 0, 0}, {'B', red, 0}, {'C', red, blue}, {'D', blue, red}}},
      {"a code carrying a code draws nothing but counts a column in the sizing",
       text("A") + foreground(4, red) + text("B"), 2, 2, {{'A', 0, 0}, {'B', red, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"a move sets both cursors; the image ends on the move's row", text("A") + move(2, 1) + text("B"), 2, 2,
       {{'A', 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"a move and text after it", move(1, 0) + text("XYZ"), 2, 2, {{0, 0, 0}, {0, 0, 0}, {'X', 0, 0}, {'Y', 0, 0}}},
  };
  for (const Case& c : cases) {
    ansiart::ShownArt shown;
    std::string why;
    // A refusal ends the test here, since `shown` would then hold nothing worth comparing.
    ASSERT_TRUE(ansiart::cut(ansiart::Format::tundra, tundra(c.codes), shape(c.columns), shown, why))
        << c.what << ": " << why;
    EXPECT_EQ(shown.textrows, c.textrows) << c.what;
    EXPECT_EQ(shown.columns, c.columns) << c.what;
    EXPECT_EQ(cellsof(shown), c.cells) << c.what;
  }
}

TEST(TundraDraw, TheWindowIsTheRowsAskedFor) {
  // Rows 0 to 9 marked with their digit; rows 4 to 6 are asked for.
  Bytes codes;
  // Two equal digits fill one row of the two-column art, so a cell's digit tells which row it came
  // from.
  for (char r = '0'; r <= '9'; ++r) codes = codes + text(std::string(2, r));
  ansiart::ShownArt shown;
  std::string why;
  ASSERT_TRUE(ansiart::cut(ansiart::Format::tundra, tundra(codes), shape(2, 4, 3), shown, why)) << why;
  // The count is of the whole art, not of the three rows in the window.
  EXPECT_EQ(shown.textrows, 10u);
  EXPECT_EQ(cellsof(shown), (std::vector<Cell>{{'4', 0, 0}, {'4', 0, 0}, {'5', 0, 0}, {'5', 0, 0}, {'6', 0, 0},
                                                {'6', 0, 0}}));
  // Row 10 is the first past the last row, 9. The cut still succeeds, and as `shown` still holds
  // the earlier window, this also checks that the old art is cleared.
  ASSERT_TRUE(ansiart::cut(ansiart::Format::tundra, tundra(codes), shape(2, 10), shown, why)) << why;
  EXPECT_TRUE(shown.art.empty()) << "nothing of the art below its end";
}

TEST(TundraDraw, RefusesWhatLibansiloveRefuses) {
  const std::string cutshort = "TundraDraw art that ends inside a code, which libansilove refuses";
  const std::string above = "TundraDraw art whose cursor ends above its first row, which libansilove refuses";
  // Whole codes, from which the cases drop the last byte: the move keeps 8 of its 9 bytes and the
  // colour 5 of its 6, the longest cuts that are still incomplete.
  const Bytes cutmove = move(3, 0), cutcolour = foreground('A', 0xAA0000);
  // Here `art` is the whole file, header included, so that a case can spoil the header. The row
  // 0xFFFFFFFF is -1 as a signed 32-bit number, hence above the first row.
  struct Case {
    const char* what;
    Bytes art;
    std::string why;
  } cases[] = {
      {"no header", text("TUNDRA24"), "not TundraDraw art: it does not begin with 24 and TUNDRA24"},
      {"a wrong version", Bytes{25} + text("TUNDRA24A"), "not TundraDraw art: it does not begin with 24 and TUNDRA24"},
      {"a move cut short", tundra(text("A") + Bytes(cutmove.begin(), cutmove.end() - 1)), cutshort},
      {"a colour cut short", tundra(text("A") + Bytes(cutcolour.begin(), cutcolour.end() - 1)), cutshort},
      {"both colours cut short", tundra(Bytes{6, 'A', 0, 1, 2, 3, 0, 4, 5}), cutshort},
      {"a move to row 0 at the end", tundra(text("A") + move(0, 0)), above},
      {"a move above the first row", tundra(text("A") + move(0xFFFFFFFF, 0) + text("B")), above},
      // The first pass, which sizes the image, meets the row before the
      // second meets the cut colour; a cut move fails the first pass.
      {"above, then a colour cut short", tundra(move(0xFFFFFFFF, 0) + Bytes(cutcolour.begin(), cutcolour.end() - 1)),
       above},
      {"above, then a move cut short", tundra(move(0xFFFFFFFF, 0) + Bytes(cutmove.begin(), cutmove.end() - 1)),
       cutshort},
  };
  for (const Case& c : cases) {
    ansiart::ShownArt shown;
    std::string why;
    EXPECT_FALSE(ansiart::cut(ansiart::Format::tundra, c.art, shape(80), shown, why)) << c.what;
    // The exact words are compared, so a case cannot pass by being refused for another reason; a
    // message reworded in the reader must be reworded here.
    EXPECT_EQ(why, c.why) << c.what;
  }
}

}  // namespace
