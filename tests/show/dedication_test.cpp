#include "show/dedication.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/bgi.h"
#include "platform/conio.h"
#include "platform/font.h"
#include "tests/support/rig.h"

namespace {
using namespace platform;
using testing_support::Rig;

constexpr int background = 1;
constexpr int firstrow = 450;  // frames are kept from here down
constexpr double framens = 800.0 * 525.0 / 25.175e6 * 1e9;

struct Frame {
  nanoseconds when;
  std::vector<std::uint8_t> bottom;  // rows 450 to 479
  int at(int x, int y) const { return bottom[(y - firstrow) * 640 + x]; }
};

// A screen filled with the background colour, the scroller run until the key
// scripted by `keys` arrives, and every frame it showed.
struct Scroller {
  Rig rig;
  std::vector<Frame> frames;
  nanoseconds start = 0;
  explicit Scroller(const std::function<void(Scroller&)>& keys) {
    rig.entergraphics();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) putpixel(x, y, background);
    rig.machine.vga.scanout();
    rig.host.onframe([this](nanoseconds when, const std::uint8_t* indices) {
      frames.push_back({when, {indices + firstrow * 640, indices + 480 * 640}});
    });
    start = rig.machine.clock.now();
    keys(*this);
    scrolldedication();
  }
  // Time of the top of frame n (counted from 1) when no key cuts the run short.
  nanoseconds frametop(int n) const {
    if (n == 1) return start;
    nanoseconds retrace = invretrace(start) ? start : nextvretrace(start);
    for (int i = 2; i < n; ++i) retrace = nextvretrace(retrace + 100 * millisecond);
    return retrace + 100 * millisecond;
  }
};

// What frame n must show in rows 457 to 469, worked out from the cycle of the
// scroller: 76 frames sliding in a column at a time, then 187 frames dropping
// a character at the left, 263 in all.
int expected(int n, int x, int y) {
  const int inband = (y > 457 && y < 469) || (y == 457 && x >= 384) || (y == 469 && x < 384);
  if (!inband) return background;
  const int k = (n - 1) % 263 + 1;
  const int firstx = k <= 76 ? 608 - 8 * (k - 1) : 0;
  const int firstchar = k <= 76 ? 0 : k - 76;
  if (y < 460 || y > 467 || x < firstx) return 0;
  const int index = firstchar + (x - firstx) / 8;
  if (index >= static_cast<int>(std::strlen(dedication)) || firstx + (x - firstx) / 8 * 8 + 8 > 640) return 0;
  const int bits = font::glyphrow(static_cast<unsigned char>(dedication[index]), y - 460);
  return (bits >> (7 - (x - firstx) % 8)) & 1 ? 15 : 0;
}

TEST(Dedication, TheTextIsTheDedicationByteForByte) {
  EXPECT_EQ(std::strlen(dedication), 188u);
  EXPECT_EQ(std::string(dedication).find("FALCON'S   MANY"), 63u);
  EXPECT_EQ(dedication[187], '!');
}

TEST(Dedication, FollowsItsCycleFrameByFrame) {
  Scroller s([](Scroller& run) { run.rig.host.press(run.frametop(265) - millisecond, {' ', 0x39}); });
  ASSERT_EQ(s.frames.size(), 264u);
  for (int n : {1, 2, 40, 76, 77, 78, 200, 263, 264}) {
    const Frame& f = s.frames[n - 1];
    int wrong = 0, firstx = -1, firsty = -1;
    for (int y = 457; y <= 469; ++y)
      for (int x = 0; x < 640; ++x)
        if (f.at(x, y) != expected(n, x, y) && wrong++ == 0) firstx = x, firsty = y;
    EXPECT_EQ(wrong, 0) << "frame " << n << ": first wrong pixel at " << firstx << "," << firsty;
  }
  EXPECT_EQ(s.frames[0].bottom, s.frames[263].bottom) << "frame 264 starts the cycle again";
}

TEST(Dedication, OnlyTheBandChanges) {
  Scroller s([](Scroller& run) { run.rig.host.press(run.frametop(80), {'x', 0x2D}); });
  for (int y = 0; y < 480; ++y) {
    if (y >= 457 && y <= 469) continue;
    for (int x = 0; x < 640; ++x) ASSERT_EQ(s.rig.at(x, y), background) << x << "," << y;
  }
  for (int x = 0; x < 384; ++x) ASSERT_EQ(s.rig.at(x, 457), background) << x;
  for (int x = 384; x < 640; ++x) ASSERT_EQ(s.rig.at(x, 469), background) << x;
}

TEST(Dedication, FramesAreSixDisplayFramesApart) {
  Scroller s([](Scroller& run) { run.rig.host.press(run.frametop(101) - millisecond, {'x', 0x2D}); });
  ASSERT_EQ(s.frames.size(), 100u);
  // The first frame may begin inside a retrace and so be shorter; from then on
  // each pause of 100 ms ends 0.1 ms before the sixth retrace.
  EXPECT_LE(s.frames[1].when - s.frames[0].when, static_cast<nanoseconds>(6 * framens) + 1);
  for (std::size_t i = 2; i < s.frames.size(); ++i)
    EXPECT_NEAR(static_cast<double>(s.frames[i].when - s.frames[i - 1].when), 6 * framens, 1.0) << i;
  // What a viewer sees: a step every 100.1 ms, 98 steps after the second frame.
  EXPECT_NEAR(static_cast<double>(s.frames.back().when - s.frames[1].when) / 98, 100.1e6, 0.01e6);
}

TEST(Dedication, AKeyWaitingAtTheStartEndsItBeforeTheFirstFrame) {
  Scroller s([](Scroller& run) { run.rig.machine.keyboard.press({'a', 0x1E}); });
  EXPECT_TRUE(s.frames.empty());
  for (int y = 457; y <= 469; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(s.rig.at(x, y), background) << "the band was touched at " << x << "," << y;
  EXPECT_FALSE(s.rig.machine.keyboard.ready()) << "the keystroke was read";
  EXPECT_EQ(s.rig.machine.clock.now(), s.start);
}

TEST(Dedication, AKeyDuringAFrameEndsItAfterThatFramesPause) {
  nanoseconds pressed = 0;
  Scroller s([&](Scroller& run) { run.rig.host.press(pressed = run.frametop(3) + 30 * millisecond, {'a', 0x1E}); });
  EXPECT_EQ(s.frames.size(), 3u);
  EXPECT_EQ(s.rig.machine.clock.now(), s.frametop(4));
  EXPECT_GT(s.rig.machine.clock.now(), pressed);
}

TEST(Dedication, AFunctionKeyLeavesItsSecondByteWaiting) {
  Scroller s([](Scroller& run) { run.rig.host.press(run.frametop(1) + 50 * millisecond, {0, 0x3B}); });
  EXPECT_EQ(s.frames.size(), 1u);
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0x3B);
}
}  // namespace
