/*
 * Checks how the 640x480 screen is placed in a window: fitscreen picks the scale and offset, then
 * drawborder and drawrows paint around and inside that same Viewport in a plain pixel buffer.
 */
#include "platform/hosts/stage/scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace platform;

TEST(Scaler, LargestWholeScaleCentredWithBorders) {
  struct Case {
    int w, h, scale, x, y;
  };
  // At 1920x1080 the height allows no more than 2, leaving (1920 - 1280) / 2 = 320 and (1080 -
  // 960) / 2 = 60. A window smaller than the screen keeps scale 1 and gets negative offsets.
  for (const Case c : {Case{640, 480, 1, 0, 0}, Case{1280, 960, 2, 0, 0}, Case{1920, 1080, 2, 320, 60},
                       Case{2560, 1440, 3, 320, 0}, Case{1000, 1000, 1, 180, 260}, Case{600, 400, 1, -20, -40}}) {
    const Viewport v = fitscreen(c.w, c.h);
    EXPECT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(v.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.y) << c.w << "x" << c.h;
  }
}

TEST(Scaler, EveryScreenPixelBecomesASharpSquare) {
  std::vector<std::uint8_t> indices(640 * 480, 0);
  indices[0] = 1;
  indices[479 * 640 + 639] = 2;
  indices[10 * 640 + 5] = 0x13;  // only the low four bits count
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = 0x100u + i;
  const int w = 1940, h = 1460;  // scale 3 with a 10-pixel border all round
  std::vector<std::uint32_t> window(w * h, 0xDEAD);
  const Viewport v = fitscreen(w, h);
  drawborder(7, {window.data(), w, w, h}, v);
  const Rect rect = drawrows(indices.data(), {0, 479}, colours, {window.data(), w, w, h}, v);
  EXPECT_EQ(rect.x, 10);
  EXPECT_EQ(rect.y, 10);
  EXPECT_EQ(rect.w, 1920);
  EXPECT_EQ(rect.h, 1440);
  auto at = [&](int x, int y) { return window[y * w + x]; };
  EXPECT_EQ(at(0, 0), 7u);
  EXPECT_EQ(at(9, 700), 7u);
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 3; ++dx) {
      EXPECT_EQ(at(10 + dx, 10 + dy), 0x101u);
      EXPECT_EQ(at(10 + 639 * 3 + dx, 10 + 479 * 3 + dy), 0x102u);
      EXPECT_EQ(at(10 + 5 * 3 + dx, 10 + 10 * 3 + dy), 0x103u);
    }
  // The second screen pixel starts at column 10 + 3, so colour 0 here shows that the first square
  // did not spill over.
  EXPECT_EQ(at(13, 10), 0x100u);
  EXPECT_EQ(at(w - 1, h - 1), 7u);
}
}  // namespace
