/*
 * Exercises the keystroke buffer directly and through the conio calls, which act on the machine of
 * the Rig alive in the test. Keys are put straight into the buffer or scheduled on the rig's host
 * for a given time.
 */
#include <gtest/gtest.h>

#include "platform/conio.h"
#include "tests/support/rig.h"

namespace {
using namespace platform;
using testing_support::Rig;

TEST(Keyboard, HoldsFifteenKeystrokesAndDropsTheRest) {
  Keyboard keyboard;
  // Fifteen is the capacity of the PC BIOS buffer, a ring of 16 entries with one kept free. A
  // refused key leaves the earlier ones intact.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.press({static_cast<std::uint8_t>('a' + i), 0}));
  EXPECT_FALSE(keyboard.press({'z', 0}));
  std::string read;
  while (keyboard.ready()) read += static_cast<char>(keyboard.read());
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST(Keyboard, KbhitConsumesNothingAndGetchGivesTwoByteKeysInTwoReads) {
  Rig rig;
  rig.machine.keyboard.press({0, 0x3B});  // F1
  rig.machine.keyboard.press({'q', 0x10});
  EXPECT_TRUE(kbhit());
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0);
  EXPECT_TRUE(kbhit()) << "the scan code is still waiting";
  EXPECT_EQ(getch(), 0x3B);
  EXPECT_EQ(getch(), 'q');
  EXPECT_FALSE(kbhit());
}

TEST(Keyboard, GetchWaitsForTheNextKeystrokeAsTimePasses) {
  Rig rig;
  rig.host.press(3 * second, {'k', 0x25});
  EXPECT_EQ(getch(), 'k');
  EXPECT_GE(rig.machine.clock.now(), 3 * second);
}

TEST(Keyboard, ABreakEndsTheProgramAtTheNextKeystrokeTest) {
  Rig rig;
  rig.host.pressbreak(0);
  try {
    kbhit();
    FAIL() << "the break was ignored";
  } catch (const ProgramEnd& end) {
    // 130 is the shell convention for an interrupted program, 128 + 2.
    EXPECT_EQ(end.status, 130);
  }
}
}  // namespace
