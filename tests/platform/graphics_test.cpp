/*
 * Runs the BGI-style drawing calls against a test machine and reads the resulting pixels, clock
 * and console back through the Rig. The calls themselves name no machine, so each test creates its
 * Rig first, and those that draw enter graphics mode before doing so. Beyond the pixels, the tests
 * pin down clipping, the time a pixel costs, the card state left behind and what happens without a
 * display.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "platform/bgi.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "tests/support/rig.h"

namespace {
using namespace platform;
using testing_support::Rig;

TEST(Graphics, InitgraphNeedsTheRegisteredDriver) {
  Rig rig;
  int driver = bgi::vgadriver, mode = bgi::vgahi;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(driver, bgi::grfilenotfound) << "no driver file is ever loaded";
  EXPECT_FALSE(rig.host.displayopen());
  EXPECT_EQ(registerbgidriver(&egavgadriver), bgi::vgadriver);
  // The failed call put its error code into driver, so the request has to be set again before the
  // second try.
  driver = bgi::vgadriver;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), bgi::grok);
  EXPECT_TRUE(rig.host.displayopen());
}

TEST(Graphics, PutpixelKeepsTheLowFourBitsAndDropsWhatIsOffScreen) {
  Rig rig;
  rig.entergraphics();
  putpixel(0, 0, 0x1F);
  putpixel(639, 479, 0xC3);
  EXPECT_EQ(rig.at(0, 0), 15);
  EXPECT_EQ(rig.at(639, 479), 3);
  const auto before = rig.screen();
  // The points are chosen to expose wrapping: with a plain y * 640 + x, (640, 0) would land on (0,
  // 1) and (-1, 0) before the start. Comparing the whole screen catches a stray write anywhere.
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {-32768, 32767}, {700, 479}})
    putpixel(x, y, 9);
  EXPECT_EQ(rig.screen(), before) << "nothing written, nothing wrapped";
}

TEST(Graphics, AnObserverSeesEveryPutpixelAsCalledAndCanStopTheDrawing) {
  Rig rig;
  rig.entergraphics();
  std::vector<std::array<int, 3>> seen;
  rig.machine.graphics.observepixels([&](int x, int y, int colour) {
    // The observer runs before the pixel is drawn, so an exception leaves putpixel with the screen
    // unchanged.
    if (colour == 0xEE) throw 0;
    seen.push_back({x, y, colour});
  });
  putpixel(-5, 2, 0x1F);   // off the screen, a colour above 15
  putpixel(3, 4, 9);
  EXPECT_THROW(putpixel(5, 5, 0xEE), int);
  EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{{-5, 2, 0x1F}, {3, 4, 9}}));
  EXPECT_EQ(rig.at(3, 4), 9) << "observed pixels are drawn";
  EXPECT_EQ(rig.at(5, 5), 0) << "a pixel the observer stopped is not";
}

TEST(Graphics, EachPixelCostsItsShareOfOneSecond) {
  Rig rig;
  rig.entergraphics();
  const nanoseconds start = rig.machine.clock.now();
  for (int i = 0; i < 640 * 480; ++i) putpixel(i % 640, i / 640, 1);
  // 307,200 pixels in one second is about 3255 ns each; the tolerance of 1 ms over the whole
  // screen leaves roughly 3 ns a pixel for rounding.
  EXPECT_NEAR(static_cast<double>(rig.machine.clock.now() - start), 1e9, 1e6);
}

TEST(Graphics, OuttextxyDrawsOnlyTheGlyphsSetPixels) {
  Rig rig;
  rig.entergraphics();
  // A background of colour 1 makes the glyph's clear pixels visible: text that painted its whole
  // cell would turn them to another colour.
  for (int x = 0; x < 24; ++x)
    for (int y = 0; y < 8; ++y) putpixel(x, y, 1);
  setcolor(0x1E);  // low four bits: yellow
  outtextxy(3, 0, "I");  // not byte aligned
  // Our 'I': rows 0 and 6 are ".######.", rows 1-5 "...##...".
  for (int x = 0; x < 24; ++x) {
    // The cell starts at x = 3, so the bar's columns 1 to 6 are x = 4 to 9 and the stem's columns
    // 3 and 4 are x = 6 and 7.
    const bool bar = x >= 3 + 1 && x <= 3 + 6, stem = x == 3 + 3 || x == 3 + 4;
    EXPECT_EQ(rig.at(x, 0), bar ? 14 : 1) << x;
    EXPECT_EQ(rig.at(x, 3), stem ? 14 : 1) << x;
    EXPECT_EQ(rig.at(x, 7), 1) << x;
  }
}

TEST(Graphics, OuttextxySkipsCellsThatAreNotWhollyOnScreen) {
  Rig rig;
  rig.entergraphics();
  setcolor(15);
  // A skipped cell still takes its width: the cells start at -4, 4, 12 and 20, and the last three
  // are drawn in place.
  outtextxy(-4, 100, "IIII");  // the first cell hangs off the left edge
  outtextxy(624, 200, "III");  // the third would reach x = 647
  outtextxy(0, 475, "I");      // reaches below the last row
  auto litin = [&](int x0, int y0) {
    for (int y = y0; y < y0 + 8 && y < 480; ++y)
      for (int x = x0; x < x0 + 8; ++x)
        if (x >= 0 && x < 640 && rig.at(x, y)) return true;
    return false;
  };
  EXPECT_FALSE(litin(-4, 100));
  EXPECT_TRUE(litin(4, 100));
  EXPECT_TRUE(litin(20, 100));
  EXPECT_TRUE(litin(624, 200));
  EXPECT_TRUE(litin(632, 200));
  EXPECT_FALSE(litin(0, 475));
}

// poke stores a 16-bit word, which covers 16 pixels. Colour 15 lights all four planes, so a plane
// mask, bit mask or write mode left over from the last drawing call would keep some of them lit
// after the zero is written.
TEST(Graphics, EveryCallLeavesTheCardSoThatAZeroWriteClearsAllPlanes) {
  Rig rig;
  rig.entergraphics();
  for (int x = 0; x < 16; ++x) putpixel(x, 0, 15);
  setcolor(12);
  outtextxy(0, 8, "W");
  poke(vga::segment, 0, 0);
  poke(vga::segment, 8 * vga::bytesperrow, 0);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(rig.at(x, 0), 0) << x;
  for (int x = 0; x < 8; ++x) EXPECT_EQ(rig.at(x, 8), 0) << x;
}

TEST(Graphics, DrawingWithoutGraphicsEndsTheProgramWithTheLibrarysMessage) {
  const std::function<void()> calls[] = {[] { putpixel(0, 0, 1); }, [] { setcolor(15); },
                                         [] { outtextxy(0, 0, "x"); }};
  for (const auto& call : calls) {
    Rig rig({.displayworks = false});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.entergraphics();
    // A call that returns instead of ending the program leaves -1 here and fails the status check.
    int status = -1;
    try {
      call();
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nBGI Error: Graphics not initialized (use 'initgraph')\n\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "af-zirud: no graphics display: no display in this test\n");
    EXPECT_EQ(status, 255);
  }
}

TEST(Graphics, ClosegraphReturnsToABlankTextScreen) {
  Rig rig;
  rig.entergraphics();
  // Gives the console text and a moved cursor, so the checks below show that closegraph resets
  // both.
  cputs("left over");
  closegraph();
  EXPECT_FALSE(rig.host.displayopen());
  EXPECT_EQ(rig.machine.console.rowtext(0), std::string(80, ' '));
  EXPECT_EQ(rig.machine.console.cursorrow(), 0);
  EXPECT_EQ(rig.machine.console.cursorcolumn(), 0);
}
}  // namespace
