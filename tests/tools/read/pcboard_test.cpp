// The PCBoard reader against pcboard.c: @X colours, @CLS@, and the colours
// libansilove refuses. The reader writes every shown cell back as @X, its
// two colour digits and its character, row after row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/read/artlayout.h"

namespace {
namespace ansiart = tools::ansiart;
using Bytes = std::vector<std::uint8_t>;

ansiart::Shape shape() {
  ansiart::Shape s;
  s.columns = s.showncolumns = 3;
  return s;
}

// The window's cells as "BFc": background, foreground, character.
std::vector<std::string> cellsof(const ansiart::ShownArt& shown) {
  std::vector<std::string> cells;
  for (std::size_t at = 0; at + 5 <= shown.art.size(); at += 5) {
    EXPECT_EQ(std::string(shown.art.begin() + at, shown.art.begin() + at + 2), "@X");
    cells.emplace_back(shown.art.begin() + at + 2, shown.art.begin() + at + 5);
  }
  return cells;
}

TEST(PcBoard, ColoursAndClearingAsPcboardCReadsThem) {
  using Cells = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string art;
    std::uint64_t textrows;
    Cells cells;
  } cases[] = {
      {"grey on black until told", "AB", 1, {"07A", "07B", "00 "}},
      {"@X sets both colours", "@X1FA@XF0B", 1, {"1FA", "F0B", "00 "}},
      {"an @ before anything else is dropped", "@ZA", 1, {"07Z", "07A", "00 "}},
      {"@CLS@ clears the screen and the rows", "A\n\nB@CLS@C", 1, {"07C", "00 ", "00 "}},
      {"rows wrap at the width", "ABCD", 2, {"07A", "07B", "07C", "07D", "00 ", "00 "}},
  };
  for (const Case& c : cases) {
    ansiart::ShownArt shown;
    std::string why;
    ASSERT_TRUE(ansiart::cut(ansiart::Format::pcboard, Bytes(c.art.begin(), c.art.end()), shape(), shown, why))
        << c.what << ": " << why;
    EXPECT_EQ(shown.textrows, c.textrows) << c.what;
    EXPECT_EQ(cellsof(shown), c.cells) << c.what;
  }
}

TEST(PcBoard, RefusesTheColoursLibansiloveRefuses) {
  const std::string refused = "PCBoard art with an @X colour that is no hexadecimal digit, which libansilove refuses";
  // pcboard.c takes any byte below 'G' (71), digits and the letters A-F among them.
  for (const std::string art : {"@XG0A", "@X0GA", "@XZZA"}) {
    ansiart::ShownArt shown;
    std::string why;
    EXPECT_FALSE(ansiart::cut(ansiart::Format::pcboard, Bytes(art.begin(), art.end()), shape(), shown, why)) << art;
    EXPECT_EQ(why, refused) << art;
  }
  const std::string art = "@XF0A";
  ansiart::ShownArt shown;
  std::string why;
  EXPECT_TRUE(ansiart::cut(ansiart::Format::pcboard, Bytes(art.begin(), art.end()), shape(), shown, why)) << why;
}

}  // namespace
