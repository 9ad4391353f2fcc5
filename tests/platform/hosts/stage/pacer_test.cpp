// Pacing: real deadlines follow machine time from the first call; a stall
// longer than the limit is taken up from now, not caught up.
#include "platform/hosts/stage/pacer.h"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using namespace std::chrono_literals;

TEST(Pacer, DeadlinesFollowMachineTimeAndAStallIsNotCaughtUp) {
  Pacer pacer;
  const Pacer::steadyclock::time_point start{1s};
  EXPECT_EQ(pacer.deadline(5 * second, start), start);
  EXPECT_EQ(pacer.deadline(5 * second + 16 * millisecond, start + 1ms), start + 16ms);
  // Behind by 100 ms and no more: still caught up.
  EXPECT_EQ(pacer.deadline(5 * second + 32 * millisecond, start + 132ms), start + 32ms);
  // Behind by more: taken up from the real now.
  const auto late = start + 500ms;
  EXPECT_EQ(pacer.deadline(5 * second + 48 * millisecond, late), late);
  EXPECT_EQ(pacer.deadline(5 * second + 64 * millisecond, late), late + 16ms);
  pacer.restart();
  EXPECT_EQ(pacer.deadline(9 * second, late + 1ms), late + 1ms);
}

}  // namespace
