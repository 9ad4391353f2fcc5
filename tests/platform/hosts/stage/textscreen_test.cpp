#include "platform/hosts/stage/textscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/hosts/stage/textwindow.h"
#include "platform/textmode.h"
#include "platform/vga.h"

namespace {
using namespace platform;
using textmode::dotat;
using textmode::lineat;

constexpr int scales[] = {1, 2, 3, 5};

TEST(TextScreen, TheFourHundredLinesFillTheGraphicsHeightEvenly) {
  for (int s : scales) {
    std::vector<int> rows(textmode::height, 0);
    int previous = 0;
    for (int y = 0; y < 480 * s; ++y) {
      const int line = lineat(y, s);
      ASSERT_TRUE(line == previous || line == previous + 1) << "scale " << s << ", row " << y;
      ++rows[line];
      previous = line;
    }
    // Each line as often as the others or once more, and the rows taken by
    // the first n lines never more than one away from n x 1.2 s.
    int taken = 0;
    for (int line = 0; line < textmode::height; ++line) {
      EXPECT_TRUE(rows[line] == 6 * s / 5 || rows[line] == (6 * s + 4) / 5) << "scale " << s << ", line " << line;
      taken += rows[line];
      EXPECT_LT(std::abs(taken - (line + 1) * 6.0 * s / 5), 1.0) << "scale " << s << ", line " << line;
    }
  }
}

TEST(TextScreen, EachGlyphDotIsAWholeNumberOfPixelsAndTheNinthIsLeftOut) {
  for (int s : scales) {
    std::vector<int> pixels(textmode::width, 0);
    for (int x = 0; x < 640 * s; ++x) {
      const int dot = dotat(x, s);
      ASSERT_GE(dot, 0);
      ASSERT_LT(dot, textmode::width);
      if (x > 0) {
        ASSERT_GE(dot, dotat(x - 1, s)) << "scale " << s << ", column " << x;
      }
      ++pixels[dot];
    }
    for (int dot = 0; dot < textmode::width; ++dot)
      EXPECT_EQ(pixels[dot], dot % 9 == 8 ? 0 : s) << "scale " << s << ", dot " << dot;
  }
}

// A text screen whose dots tell their cell apart: cells alternate between
// colours 1 and 2 (the other way on odd lines), ninth dots are colour 15.
std::vector<std::uint8_t> checkerboard() {
  std::vector<std::uint8_t> dots(textmode::width * textmode::height);
  for (int line = 0; line < textmode::height; ++line)
    for (int x = 0; x < textmode::width; ++x)
      dots[line * textmode::width + x] = static_cast<std::uint8_t>(x % 9 == 8 ? 15 : 1 + (line + x / 9) % 2);
  return dots;
}

TEST(TextScreen, TheTextTakesThePlaceTheGraphicsHadInTheWindow) {
  struct Case {
    int w, h;
  };
  const auto dots = checkerboard();
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = 0x100u + i;
  for (const Case c : {Case{640, 480}, Case{900, 700}, Case{1920, 1080}, Case{2560, 1440}}) {
    const Viewport view = fitscreen(c.w, c.h);
    const int s = view.scale;
    std::vector<std::uint32_t> window(c.w * c.h, 0xDEAD);
    const Rect rect = textscreen::drawlines(dots.data(), {0, textmode::height - 1}, colours, {window.data(), c.w, c.w, c.h}, view);
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(rect.x, view.x) << name;
    EXPECT_EQ(rect.y, view.y) << name;
    EXPECT_EQ(rect.w, 640 * s) << name;
    EXPECT_EQ(rect.h, 480 * s) << name;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const bool inside = x >= view.x && x < view.x + 640 * s && y >= view.y && y < view.y + 480 * s;
        const int line = inside ? lineat(y - view.y, s) : 0;
        const int cell = inside ? (x - view.x) / (8 * s) : 0;
        const std::uint32_t expected = inside ? 0x100u + 1 + (line + cell) % 2 : 0xDEADu;
        ASSERT_EQ(window[y * c.w + x], expected) << name << " at " << x << "," << y;
      }
  }
}

TEST(TextScreen, ChangedLinesAreDrawnOnTheRowsThatShowThem) {
  struct Case {
    int scale, first, last;
  };
  const auto dots = checkerboard();
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = 0x100u + i;
  for (const Case c : {Case{1, 77, 78}, Case{1, 0, 0}, Case{2, 399, 399}, Case{3, 100, 180}}) {
    const int w = 640 * c.scale, h = 480 * c.scale;
    std::vector<std::uint32_t> window(w * h, 0xDEAD);
    const Rect rect = textscreen::drawlines(dots.data(), {c.first, c.last}, colours, {window.data(), w, w, h}, fitscreen(w, h));
    for (int y = 0; y < h; ++y) {
      const int line = lineat(y, c.scale);
      const bool shown = line >= c.first && line <= c.last;
      EXPECT_EQ(y >= rect.y && y < rect.y + rect.h, shown) << "scale " << c.scale << ", row " << y;
      EXPECT_EQ(window[y * w], shown ? 0x100u + 1 + line % 2 : 0xDEADu) << "scale " << c.scale << ", row " << y;
    }
  }
}

// The host wakes at each nextchange and redraws what update reports: every
// change must fall on a wake-up, and every wake-up must have one (the cursor's
// two scan lines), about 8.76 a second (70.087 Hz / 8), not a frame's worth.
TEST(TextScreen, TheHostWakesOncePerCursorBlinkAndMissesNoChange) {
  ConsoleSink sink;
  Console console(25, 0x07, sink);
  console.clear();
  console.textcolor(8);
  console.cputs((std::string(80, 'A') + std::string(80, 'C') + std::string(160, ' ')).c_str());
  textscreen::Screen screen;
  EXPECT_EQ(screen.update(console, 0).last, textmode::height - 1) << "the first drawing is all new";
  constexpr nanoseconds halfframe = 7 * millisecond, span = 3 * second;
  constexpr int cursorline = 4 * textmode::cellheight + 13;
  int wakeups = 0;
  for (nanoseconds t = 0; t < span;) {
    const nanoseconds next = textmode::nextchange(t);
    ASSERT_GT(next, t);
    for (nanoseconds between = t + halfframe; between < next; between += halfframe)
      ASSERT_TRUE(screen.update(console, between).empty()) << "a change at " << between << " ns, before " << next;
    const auto lines = screen.update(console, next);
    EXPECT_EQ(lines.first, cursorline) << next;
    EXPECT_EQ(lines.last, cursorline + 1) << next;
    t = next;
    ++wakeups;
  }
  EXPECT_NEAR(wakeups, 3 * 70.087 / 8, 1.0);
}

// Whatever the order of moments and changes to the console, the screen the
// host shows is the view's drawing, and the lines it redraws cover every
// difference from what it showed before.
TEST(TextScreen, WhatTheHostShowsIsAlwaysTheViewsDrawing) {
  ConsoleSink sink;
  Console console(25, 0x07, sink);
  console.clear();
  console.textcolor(0x8F);  // blinking white
  console.cputs("Blink");
  console.textcolor(8);
  console.cputs("\r\nsteady");
  const nanoseconds toggle = textmode::nextchange(0);
  struct Step {
    nanoseconds when;
    const char* write;  // written to the console first, if any
  };
  const Step steps[] = {{0, nullptr},          {toggle, nullptr},     {2 * toggle + 5, nullptr},
                        {3 * toggle, nullptr}, {3 * toggle, "\r\nX"}, {4 * toggle + 9, nullptr},
                        {toggle / 2, nullptr}, {9 * toggle, "Y"},      {9 * toggle + 1, nullptr},
                        {13 * toggle, nullptr}};
  textscreen::Screen screen;
  std::vector<std::uint8_t> before(textmode::width * textmode::height, 0xEE), now(before.size());
  for (const Step& step : steps) {
    if (step.write) console.cputs(step.write);
    textmode::draw(console, step.when, now.data());
    const auto lines = screen.update(console, step.when);
    ASSERT_TRUE(std::equal(now.begin(), now.end(), screen.dots())) << "at " << step.when;
    for (int line = 0; line < textmode::height; ++line) {
      const auto at = static_cast<std::ptrdiff_t>(line) * textmode::width;
      if (!std::equal(now.begin() + at, now.begin() + at + textmode::width, before.begin() + at)) {
        EXPECT_TRUE(line >= lines.first && line <= lines.last) << "line " << line << " at " << step.when;
      }
    }
    before = now;
  }
}

}  // namespace

namespace {
// The window at scale 1 shows the very picture that recordings and Print
// Screen save (textmode::at640x480): the text screen is drawn one way.
TEST(TextScreen, TheWindowAtScaleOneIsThePictureThatIsSaved) {
  std::vector<std::uint8_t> dots(textmode::width * textmode::height);
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i] = static_cast<std::uint8_t>((i * 7 + i / 720) % 16);
  std::vector<std::uint8_t> saved(640 * 480);
  textmode::at640x480(dots.data(), saved.data());
  Colours identity{};
  for (int i = 0; i < 16; ++i) identity[i] = static_cast<std::uint32_t>(i);
  std::vector<std::uint32_t> window(640 * 480, 0xFF);
  textscreen::drawlines(dots.data(), {0, textmode::height - 1}, identity, {window.data(), 640, 640, 480},
                        fitscreen(640, 480));
  for (std::size_t i = 0; i < saved.size(); ++i)
    ASSERT_EQ(window[i], saved[i]) << "at " << i % 640 << "," << i / 640;
}
}  // namespace

namespace platform {
namespace {
// A window that goes over to the text mode counts the cursor's phase from
// that moment, whenever it was; and Print Screen saves the graphics until the
// text screen has been drawn, then the text screen.
TEST(TextWindow, PhasesCountFromTheModeSetAndPrintScreenSavesWhatIsShown) {
  ConsoleSink sink;
  Console console(25, 0x07, sink);
  console.clear();
  using steadyclock = TextWindow::steadyclock;
  const steadyclock::time_point set = steadyclock::time_point{} + std::chrono::hours(5) + std::chrono::milliseconds(3);
  const std::vector<std::uint8_t> graphics(vga::width * vga::height, 9);
  std::vector<std::uint8_t> scratch;
  TextWindow text;
  EXPECT_EQ(shownscreen(text, graphics.data(), scratch), graphics.data());
  text.set(set);
  EXPECT_EQ(shownscreen(text, graphics.data(), scratch), graphics.data()) << "nothing drawn yet";
  EXPECT_EQ(text.update(console, set, false).last, textmode::height - 1);
  for (const nanoseconds at : {nanoseconds{0}, 200 * millisecond, 2 * second})
    EXPECT_EQ(text.nextchange(set + std::chrono::nanoseconds(at)), set + std::chrono::nanoseconds(textmode::nextchange(at)));
  EXPECT_TRUE(text.update(console, set + std::chrono::milliseconds(1), false).empty());
  EXPECT_EQ(text.update(console, set + std::chrono::milliseconds(1), true).last, textmode::height - 1) << "a repaint";
  const std::uint8_t* saved = shownscreen(text, graphics.data(), scratch);
  ASSERT_EQ(saved, scratch.data());
  std::vector<std::uint8_t> expected(vga::width * vga::height);
  textmode::at640x480(text.dots(), expected.data());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), saved));
  text.leave();
  EXPECT_EQ(shownscreen(text, graphics.data(), scratch), graphics.data());
}
}  // namespace
}  // namespace platform
