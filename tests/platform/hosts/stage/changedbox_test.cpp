/*
 * Checks that changedbox finds the tight box around the pixels where two frames differ, and that
 * copybox over that box makes the frames equal again within the rows asked.
 */
#include "platform/hosts/stage/changedbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using platform::Rect;

constexpr int width = 8, height = 6;

TEST(ChangedBox, IsTheSmallestBoxAroundEveryDifferenceInTheRowsAsked) {
  struct Pixel {
    int x, y;
  };
  const struct {
    const char* name;
    std::vector<Pixel> changed;
    // Both ends count: {1, 4} takes in rows 1 to 4, so the change at row 0 is left out.
    platform::Span rows;
    Rect box;
  } cases[] = {
      {"nothing changed", {}, {0, height - 1}, {0, 0, 0, 0}},
      {"one pixel", {{3, 2}}, {0, height - 1}, {3, 2, 1, 1}},
      {"corners", {{0, 0}, {width - 1, height - 1}}, {0, height - 1}, {0, 0, width, height}},
      {"two apart", {{6, 1}, {1, 4}}, {0, height - 1}, {1, 1, 6, 4}},
      {"outside the rows asked", {{2, 0}, {5, 3}}, {1, 4}, {5, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> was(width * height, 1), now = was;
    for (const Pixel& p : c.changed) now[p.y * width + p.x] = 9;
    const Rect box = platform::changedbox(now.data(), was.data(), width, c.rows);
    // Zero width alone means an empty box, so its other fields are not compared.
    EXPECT_EQ(box.w == 0 ? Rect{} : box, c.box) << c.name;
    platform::copybox(now.data(), was.data(), width, box);
    EXPECT_EQ(platform::changedbox(now.data(), was.data(), width, c.rows).w, 0) << c.name << ": the copy catches up";
  }
}

}  // namespace
