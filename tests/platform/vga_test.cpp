/*
 * Drives the VGA model through its ports and memory and checks the pixels, compared colours, beam
 * status and changed rows that come out. Register settings persist between accesses, so the order
 * of port writes, latching reads and memory writes within a test decides its result.
 */
#include "platform/vga.h"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using namespace platform::vga;

// Each register is reached in two steps, its number to the index port and then its value to the
// data port. The clock comes first because the Vga is constructed with it.
struct VgaTest : ::testing::Test {
  Clock clock;
  Vga vga{clock};
  void gc(std::uint8_t index, std::uint8_t value) {
    vga.outportb(graphicsindex, index);
    vga.outportb(graphicsdata, value);
  }
  void mapmask(std::uint8_t planes) {
    vga.outportb(sequencerindex, seqmapmask);
    vga.outportb(sequencerdata, planes);
  }
};

TEST_F(VgaTest, PlainWriteStoresTheByteInEveryPlaneMsbLeftmost) {
  vga.write(1 * bytesperrow + 2, 0x81);  // pixels 16 and 23 of row 1
  EXPECT_EQ(vga.pixel(16, 1), 15);
  EXPECT_EQ(vga.pixel(23, 1), 15);
  EXPECT_EQ(vga.pixel(17, 1), 0);
  vga.write(1 * bytesperrow + 2, 0x00);
  EXPECT_EQ(vga.pixel(16, 1), 0);
}

TEST_F(VgaTest, MapMaskChoosesThePlanesAndThusTheColourBits) {
  mapmask(0b0101);
  vga.write(0, 0xFF);
  EXPECT_EQ(vga.pixel(0, 0), 5);
  // Only planes 1 and 3 take this write; planes 0 and 2 keep their 0xFF. The left four pixels
  // become 5 + 10 = 15, and the right four stay 5.
  mapmask(0b1010);
  vga.write(0, 0xF0);
  EXPECT_EQ(vga.pixel(0, 0), 15);
  EXPECT_EQ(vga.pixel(7, 0), 5);
}

TEST_F(VgaTest, SetResetWithBitMaskKeepsTheLatchedPixels) {
  vga.write(10, 0xFF);  // eight white pixels
  gc(gcsetreset, 4);
  gc(gcenablesetreset, 0x0F);
  gc(gcbitmask, 0x10);
  // Bits outside the mask are written back from the latches, so without this read the other seven
  // pixels would not be kept. Mask 0x10 is the fourth bit from the left, hence x = 83.
  vga.read(10);  // latches
  vga.write(10, 0x00);  // the data byte does not matter under set/reset
  for (int x = 80; x < 88; ++x) EXPECT_EQ(vga.pixel(x, 0), x == 83 ? 4 : 15) << x;
}

TEST_F(VgaTest, ReadModeOneComparesColours) {
  gc(gcsetreset, 9);
  gc(gcenablesetreset, 0x0F);
  vga.write(0, 0);  // colour 9 in all eight pixels
  gc(gcenablesetreset, 0);
  gc(gcbitmask, 0x0F);
  // Latches the colour 9 pixels, so that the masked write below changes only the right half.
  vga.read(0);
  gc(gcsetreset, 2);
  gc(gcenablesetreset, 0x0F);
  vga.write(0, 0);  // right four pixels colour 2
  gc(gcenablesetreset, 0);
  gc(gcbitmask, 0xFF);
  // In read mode 1 a read returns no plane data but a set bit for each pixel that matches the
  // compare colour: the left four here, 0xF0.
  gc(gcmode, 0x08);
  gc(gccolorcompare, 9);
  EXPECT_EQ(vga.read(0), 0xF0);
}

TEST_F(VgaTest, StatusPortFollowsTheBeamAndFoldsAPollIntoOneStep) {
  // The first read reports the state before the clock moves, so a polling loop needs just one more
  // read to see the retrace.
  EXPECT_FALSE(vga.inportb(inputstatus1) & statusvretrace);
  EXPECT_EQ(clock.now(), nextvretrace(0)) << "the read that missed the retrace moved time to its start";
  EXPECT_TRUE(vga.inportb(inputstatus1) & statusvretrace);
  EXPECT_EQ(clock.now(), nextvretrace(0)) << "a read in retrace costs nothing";
}

TEST_F(VgaTest, ScanoutReportsTheRowsWrittenAndOnlyScreenRows) {
  // Clears whatever rows were marked at the start, so that later reports come from this test's
  // writes alone.
  vga.scanout();
  EXPECT_TRUE(vga.changedrows().empty());
  vga.write(5 * bytesperrow, 0xFF);
  vga.write(7 * bytesperrow + 79, 0x01);
  // 0xF000 / 80 is row 768, below the 480 visible ones, so it must not extend the range.
  vga.write(0xF000, 0xFF);  // memory below the screen
  EXPECT_EQ(vga.changedrows().first, 5);
  EXPECT_EQ(vga.changedrows().last, 7);
  const std::uint8_t* frame = vga.scanout();
  EXPECT_EQ(frame[5 * width + 7], 15);
  EXPECT_EQ(frame[7 * width + 639], 15);
  EXPECT_EQ(frame[7 * width + 638], 0);
  EXPECT_TRUE(vga.changedrows().empty());
}

TEST(VgaPalette, BrownIsRedWithHalfGreenNotDarkYellow) {
  EXPECT_EQ((std::array<int, 3>{palette[6].r, palette[6].g, palette[6].b}), (std::array<int, 3>{0xAA, 0x55, 0}));
}
}  // namespace
