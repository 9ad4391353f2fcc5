// The Windows window's size and place for its monitor's DPI.
#include "platform/hosts/windows/win32windowsize.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace platform {
// GoogleTest finds PrintTo by argument-dependent lookup, so each overload has to sit in the
// namespace of the type it prints; moved to the anonymous namespace it would be passed over and
// failures would show raw bytes.
void PrintTo(const Rect& r, std::ostream* out) { *out << r.w << "x" << r.h << "+" << r.x << "+" << r.y; }
namespace win32size {
void PrintTo(const Size& s, std::ostream* out) { *out << s.w << "x" << s.h; }
}  // namespace win32size
}  // namespace platform

namespace {
using namespace platform;
using namespace platform::win32size;

// A frame of 8-pixel borders under a 31-pixel caption at 96 DPI, grown with
// the DPI as the system's metrics grow (to the nearest pixel).
Frame frameat(int dpi) {
  // Adding 48, half of 96, before the division rounds to nearest. At 144 DPI the caption is (31 *
  // 144 + 48) / 96 = 47, and at 120 DPI it is 39.
  auto scaled = [dpi](int pixels) { return (pixels * dpi + 48) / 96; };
  return {scaled(8), scaled(31), scaled(8), scaled(8)};
}

TEST(Win32WindowSize, FirstWindowAndSmallestAtEachDpi) {
  struct Case {
    const char* name;
    int dpi;
    Rect work;
    Rect window;
    Size smallest;
  };
  // The window is the largest whole multiple of 640x480 whose frame still fits the work area,
  // centred in it. In the first row scale 2 gives 1280 + 16 by 960 + 39, at x = (1920 - 1296) / 2
  // = 312. In the second 999 rows exceed 984, so scale 1 is used. When even scale 1 does not fit,
  // the window starts at the work area's corner instead of at a negative offset.
  const Case cases[] = {
      {"96 DPI, 1920x1080 under a 40-pixel taskbar", 96, {0, 0, 1920, 1040}, {312, 20, 1296, 999}, {656, 519}},
      {"96 DPI, 1280x1024: at scale 2 the frame would not fit", 96, {0, 0, 1280, 984}, {312, 232, 656, 519}, {656, 519}},
      {"120 DPI, 1920x1080 under a 50-pixel taskbar", 120, {0, 0, 1920, 1030}, {310, 10, 1300, 1009}, {660, 529}},
      {"144 DPI, 2560x1440 beside the primary", 144, {1920, 0, 2560, 1380}, {2548, 180, 1304, 1019}, {664, 539}},
      {"192 DPI, 3840x2160 left of the primary", 192, {-3840, 0, 3840, 2080}, {-3216, 41, 2592, 1998}, {672, 558}},
      {"192 DPI, 1280x800: scale 1 is all there is", 192, {0, 0, 1280, 760}, {304, 101, 672, 558}, {672, 558}},
      {"120 DPI, smaller than the smallest window", 120, {0, 0, 640, 480}, {0, 0, 660, 529}, {660, 529}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstwindow(c.work, frameat(c.dpi)), c.window) << c.name;
    EXPECT_EQ(smallest(frameat(c.dpi)), c.smallest) << c.name;
  }
}

TEST(Win32WindowSize, ADpiChangeKeepsTheSizeOnTheGlassAtAWholeScale) {
  struct Case {
    const char* name;
    Size client;
    int scale, olddpi, newdpi;
    Rect work;
    Size window;
  };
  // A client that is an exact multiple of the picture gets a new whole scale, the old one times
  // newdpi / olddpi, rounded and then lowered until it fits: 2 * 144 / 96 = 3 would need 1499 rows
  // of 1020, so it stays at 2. Any other client is stretched directly: 1000x700 becomes 1250x875,
  // plus the 20x49 frame.
  const Case cases[] = {
      {"96 to 144: scale 1.5 rounds to 2", {640, 480}, 1, 96, 144, {0, 0, 2560, 1380}, {1304, 1019}},
      {"144 to 96: scale 1.33 rounds to 1", {1280, 960}, 2, 144, 96, {0, 0, 1920, 1040}, {656, 519}},
      {"96 to 192: twice the scale", {1280, 960}, 2, 96, 192, {0, 0, 3840, 2080}, {2592, 1998}},
      {"96 to 120: 1.25 rounds to 1", {640, 480}, 1, 96, 120, {0, 0, 1920, 1030}, {660, 529}},
      {"96 to 144 onto a monitor that fits only scale 2", {1280, 960}, 2, 96, 144, {0, 0, 1920, 1020}, {1304, 1019}},
      {"a window of the user's own size grows with the DPI", {1000, 700}, 1, 96, 120, {0, 0, 1920, 1030}, {1270, 924}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dpiscaled(c.client, c.scale, c.olddpi, c.newdpi, c.work, frameat(c.newdpi)), c.window) << c.name;
}

// The frame as AdjustWindowRectExForDpi grows an empty client area at 120
// DPI: 10-pixel borders, a 39-pixel caption above.
TEST(Win32WindowSize, TheFrameIsWhatTheGrownRectangleAddsOnEachSide) {
  // The empty rectangle grows to the left and upwards into negative coordinates, so those two
  // sides change sign. The outer height is then 480 + 49 + 10 = 539.
  const Frame frame = framearound(-10, -49, 10, 10);
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.top, 49);
  EXPECT_EQ(frame.right, 10);
  EXPECT_EQ(frame.bottom, 10);
  EXPECT_EQ(outer({640, 480}, frame), (Size{660, 539}));
}

// What a window moved from a 96-DPI monitor to a 144-DPI one asks for.
TEST(Win32WindowSize, ADpiChangeLeavesAMaximisedWindowToWindowsAndFullScreenAsItIs) {
  struct Case {
    const char* name;
    bool maximised, fullscreen;
    std::optional<Size> size;
  };
  // An empty result means that no size is asked for. Maximised takes precedence over full screen,
  // as the last row shows; full screen alone returns the current window size unchanged.
  const Case cases[] = {
      {"windowed: the picture at the nearest whole scale", false, false, Size{1304, 1019}},
      {"full screen: it keeps covering its monitor", false, true, Size{1920, 1080}},
      {"maximised: Windows sizes it", true, false, std::nullopt},
      {"maximised and full screen: still Windows'", true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    // Everything but the two flags is the same in each case, so a different answer can come only
    // from them.
    const DpiChange change{.window = {1920, 1080},
                           .client = {640, 480},
                           .scale = 1,
                           .olddpi = 96,
                           .newdpi = 144,
                           .work = {0, 0, 2560, 1380},
                           .newframe = frameat(144),
                           .maximised = c.maximised,
                           .fullscreen = c.fullscreen};
    EXPECT_EQ(dpichangedsize(change), c.size) << c.name;
  }
}

}  // namespace
