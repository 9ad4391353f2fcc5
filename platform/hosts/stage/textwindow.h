// The text screen in a window that showed graphics, as on the PC's one
// monitor: leaving graphics sets the text mode in the same window, and the
// VGA's cursor and blinking characters count their phases from that moment.
// What a window host shares, free of its drawing and of its way of waiting.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/hosts/stage/textscreen.h"

namespace platform {

class TextWindow {
 public:
  using steadyclock = std::chrono::steady_clock;

  // The text mode set at `now`, with nothing drawn yet; and graphics again.
  void set(steadyclock::time_point now);
  void leave() { showing_ = false; }
  bool showing() const { return showing_; }

  // The lines to draw for the console as it stands at `now`: those that
  // changed since the last update, all of them when the window is repainted.
  Span update(const Console& console, steadyclock::time_point now, bool repaint);
  // The text screen's dots as last updated; null while none are.
  const std::uint8_t* dots() const { return showing_ ? screen_.dots() : nullptr; }
  // Nothing on the text screen changes before this moment (the next toggle
  // of the cursor or the blinking characters).
  steadyclock::time_point nextchange(steadyclock::time_point now) const;

 private:
  nanoseconds elapsed(steadyclock::time_point now) const;

  bool showing_ = false;
  steadyclock::time_point since_;
  textscreen::Screen screen_;
};

// The screen the window shows, as 640x480 indices for Print Screen: the text
// screen as it stands on the tube, put into `scratch`, while it is up; else
// the graphics screen last presented (null: nothing yet).
const std::uint8_t* shownscreen(const TextWindow& text, const std::uint8_t* graphics,
                                std::vector<std::uint8_t>& scratch);

}  // namespace platform
