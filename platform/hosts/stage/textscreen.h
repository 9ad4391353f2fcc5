// The VGA's text mode in a window, as a monitor showed it: the 720x400 dots
// of mode 3 stretched over the same 4:3 tube as the 640x480 graphics, so the
// text screen takes the graphics' place at the same size, letterboxed alike
// (the Viewport of fitscreen).
//
// (The mapping of dots onto the viewport: textmode::lineat and dotat.)
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/hosts/stage/scaler.h"

namespace platform::textscreen {

// `lines` of the 720x400 dots drawn into the window, as drawrows draws the
// graphics' rows; returns their box in the window, clipped to it.
Rect drawlines(const std::uint8_t* dots, Span lines, const Colours& colours, const Surface& window,
               const Viewport& view);

// The text screen as last drawn, to find what a new moment changes.
//
// A VGA toggles the cursor every 8 frames and blinking characters every 16,
// so while the console stays as it is, its text screen cycles through four
// pictures, one per toggle (textmode::nextchange). They are drawn once each
// and kept: a waiting screen then costs a comparison per blink, not a
// drawing of 288,000 dots.
class Screen {
 public:
  // Takes the console's screen as the VGA shows it `elapsed` after the text
  // mode was set, and returns the lines that differ from the one taken last
  // (all of them the first time).
  Span update(const Console& console, nanoseconds elapsed);
  const std::uint8_t* dots() const { return shown_ < 0 ? nullptr : pictures_[shown_].data(); }

 private:
  static constexpr int cycle = 4;  // toggles before the pictures repeat
  bool sameconsole(const Console& console) const;
  void keepconsole(const Console& console);
  std::int64_t togglesat(nanoseconds elapsed);

  // The picture of each toggle, and whether it shows the console as it is:
  // one that does not is kept until redrawn, as it may be what the window shows.
  std::array<std::vector<std::uint8_t>, cycle> pictures_;
  std::array<bool, cycle> current_{};
  std::vector<std::uint8_t> scratch_;
  int shown_ = -1;
  // What the pictures were drawn from.
  std::vector<Console::Cell> cells_;
  int rows_ = 0, cursorrow_ = -1, cursorcolumn_ = -1;
  // Toggles counted up to `counted_` (the last one's time), and the next one.
  std::int64_t toggles_ = 0;
  nanoseconds counted_ = 0, nexttoggle_ = -1;
};

}  // namespace platform::textscreen
