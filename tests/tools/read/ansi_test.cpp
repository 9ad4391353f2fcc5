// The ANSI reader against ansi.c's cursor: where each character lands, and
// the rows the image has. The reader writes each shown character back after
// a move to its place in the window, so the places read straight off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tools/read/artlayout.h"

namespace {
namespace ansiart = tools::ansiart;
using Bytes = std::vector<std::uint8_t>;

// "row,column:character" for each character the window keeps, 0-based.
std::vector<std::string> placesof(const ansiart::ShownArt& shown) {
  const std::string art(shown.art.begin(), shown.art.end());
  // Matches a move and the one character after it. Colour sequences end in m and are passed over.
  // The moves count from 1, so placesof takes 1 off both numbers.
  static const std::regex move("\x1b\\[([0-9]+);([0-9]+)H(.)");
  std::vector<std::string> places;
  for (auto m = std::sregex_iterator(art.begin(), art.end(), move); m != std::sregex_iterator(); ++m)
    places.push_back(std::to_string(std::stoi((*m)[1]) - 1) + "," + std::to_string(std::stoi((*m)[2]) - 1) + ":" +
                     (*m)[3].str());
  return places;
}

TEST(Ansi, CharactersLandWhereAnsiCsCursorPutsThem) {
  using Places = std::vector<std::string>;
  // Two cases are easy to misread. The tab adds 8 to the cursor and does not go to a tab stop:
  // after A it is at column 1, so B lands at 9. After "up stops at the top" the cursor is in row
  // 0, yet textrows is 3, because A was drawn in row 2.
  struct Case {
    const char* what;
    std::string art;
    std::uint64_t textrows;
    Places places;
  } cases[] = {
      {"text, a line feed, a carriage return left alone", "AB\r\nC", 2, {"0,0:A", "0,1:B", "1,0:C"}},
      {"a tab moves 8 columns", "A\tB", 1, {"0,0:A", "0,9:B"}},
      {"a full row wraps", "ABCDEFGHIJKL" "M", 2,
       {"0,0:A", "0,10:K", "0,11:L", "0,1:B", "0,2:C", "0,3:D", "0,4:E", "0,5:F", "0,6:G", "0,7:H", "0,8:I", "0,9:J",
        "1,0:M"}},
      {"a move to row and column", "\x1b[3;2HA", 3, {"2,1:A"}},
      {"a move to a row alone", "\x1b[2HA", 2, {"1,0:A"}},
      {"a move to a column alone", "\x1b[;3HA", 1, {"0,2:A"}},
      {"a move home", "AB\x1b[HC", 1, {"0,0:C", "0,1:B"}},
      {"up stops at the top", "\n\nA\x1b[9AB", 3, {"0,1:B", "2,0:A"}},
      {"left stops at the left edge", "AB\x1b[9DC", 1, {"0,0:C", "0,1:B"}},
      {"right stops at the right edge, where the next character wraps", "A\x1b[99CB", 2, {"0,0:A", "1,0:B"}},
      {"down", "A\x1b[2BB", 3, {"0,0:A", "2,1:B"}},
      {"a saved place restored", "A\x1b[s\nB\x1b[uC", 2, {"0,0:A", "0,1:C", "1,0:B"}},
      {"ESC[2J drops what was drawn", "A\nB\x1b[2JC", 1, {"0,0:C"}},
      {"the DOS end of file ends the art", "A\x1a" "B", 1, {"0,0:A"}},
      {"a sequence without its letter in 14 bytes is text, losing its first byte", "\x1b[12345678901234A", 2,
       {"0,0:2", "0,10:2", "0,11:3", "0,1:3", "0,2:4", "0,3:5", "0,4:6", "0,5:7", "0,6:8", "0,7:9", "0,8:0", "0,9:1",
        "1,0:4", "1,1:A"}},
  };
  for (const Case& c : cases) {
    ansiart::Shape shape;
    // 12 columns let short strings reach the edge. ESC[99C stops at 12, one past the last column,
    // so the next character goes to row 1, column 0.
    shape.columns = shape.showncolumns = 12;
    ansiart::ShownArt shown;
    std::string why;
    ASSERT_TRUE(ansiart::cut(ansiart::Format::ansi, Bytes(c.art.begin(), c.art.end()), shape, shown, why))
        << c.what << ": " << why;
    EXPECT_EQ(shown.textrows, c.textrows) << c.what;
    Places places = placesof(shown);
    // Sorted as text, so the expected lists must be too: "0,10:K" comes before "0,1:B".
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, c.places) << c.what;
  }
}

TEST(Ansi, ColoursAreKeptAndTheWindowStartsAtItsRow) {
  const std::string art = "\x1b[31mA\n\x1b[1;44mB\nC";
  ansiart::Shape shape;
  shape.firstrow = 1;
  ansiart::ShownArt shown;
  std::string why;
  ASSERT_TRUE(ansiart::cut(ansiart::Format::ansi, Bytes(art.begin(), art.end()), shape, shown, why)) << why;
  EXPECT_EQ(shown.textrows, 3u);
  // Row 0 is above the window, so A is gone, but its red stays because B's sequence sets bold and
  // a blue background and leaves the foreground alone. Rows count from the window's top: B, in row
  // 1 of the art, is written at 1;1.
  EXPECT_EQ(std::string(shown.art.begin(), shown.art.end()), "\x1b[31m\x1b[1;44m\x1b[1;1HB\x1b[2;1HC");
}

}  // namespace
