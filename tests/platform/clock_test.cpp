#include "platform/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace platform;

constexpr double framens = 800.0 * 525.0 / 25.175e6 * 1e9;  // 16,683,217.5 ns

TEST(DisplayTiming, FramesRepeatEvery800By525Dots) {
  for (int frame : {0, 1, 59, 3600, 5'000'000}) {
    const nanoseconds start = nextvretrace(static_cast<nanoseconds>(frame * framens));
    const nanoseconds next = nextvretrace(start);
    EXPECT_NEAR(static_cast<double>(next - start), framens, 1.0) << "frame " << frame;
  }
}

TEST(DisplayTiming, RetraceLastsTheTwoSyncLines) {
  const nanoseconds start = nextvretrace(0);
  EXPECT_NEAR(static_cast<double>(start), 490 * 800 / 25.175e6 * 1e9, 1.0);
  EXPECT_FALSE(invretrace(start - 1));
  EXPECT_TRUE(invretrace(start));
  const nanoseconds twolines = static_cast<nanoseconds>(2 * 800 / 25.175e6 * 1e9);
  EXPECT_TRUE(invretrace(start + twolines - 40));
  EXPECT_FALSE(invretrace(start + twolines + 40));
  // In retrace the display is blank too; in the middle of a visible line it is not.
  EXPECT_TRUE(displaydisabled(start));
  EXPECT_FALSE(displaydisabled(static_cast<nanoseconds>(100 * 800 / 25.175e6 * 1e9 + 1000)));
}

TEST(DisplayTiming, DotConversionsRoundTrip) {
  for (std::int64_t dots : {1LL, 1006LL, 1007LL, 420'000LL, 123'456'789'012LL}) {
    const nanoseconds t = timeofdot(dots);
    EXPECT_EQ(dotsat(t), dots);
    EXPECT_EQ(dotsat(t - 1), dots - 1) << "the first time of a dot is exact";
  }
  // Days of show time do not overflow.
  EXPECT_EQ(dotsat(timeofdot(25'175'000LL * 86'400 * 30)), 25'175'000LL * 86'400 * 30);
}

struct Recorder : ClockListener {
  std::vector<nanoseconds> calls;
  void retracepassed(nanoseconds now) override { calls.push_back(now); }
};

TEST(Clock, TellsItsListenerOncePerAdvanceThatPassesARetrace) {
  Clock clock;
  Recorder recorder;
  clock.setlistener(&recorder);
  clock.advance(10 * millisecond);  // before the first retrace at 15.57 ms
  EXPECT_TRUE(recorder.calls.empty());
  clock.advance(100 * millisecond);  // passes six retraces, one call
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0], 110 * millisecond);
  clock.advanceto(nextvretrace(clock.now()));  // landing exactly on a retrace start counts
  EXPECT_EQ(recorder.calls.size(), 2u);
  clock.advanceto(clock.now() - 5);  // time never goes back
  EXPECT_EQ(recorder.calls.size(), 2u);
}
}  // namespace
