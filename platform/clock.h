// Emulated machine time and the VGA's 640x480 display timing.
//
// The model keeps its own clock in nanoseconds since power-on. Only work that
// took time on the period machine moves it: a pause, a wait for retrace, the
// drawing of a pixel. A host is told each time the clock passes the start of a
// vertical retrace, which is where a real monitor has just finished showing a
// frame: that is where it presents, takes input and lets real time catch up.
#pragma once

#include <cstdint>

namespace platform {

using nanoseconds = std::int64_t;

constexpr nanoseconds millisecond = 1'000'000;
constexpr nanoseconds second = 1'000 * millisecond;

// VGA mode 12h: a 25.175 MHz dot clock, 800 dots a line (640 shown), 525 lines a
// frame (480 shown, 10 front porch, 2 vertical sync, 33 back porch).
namespace display {
constexpr std::int64_t dotclockhz = 25'175'000;
constexpr std::int64_t dotsperline = 800;
constexpr std::int64_t visibledots = 640;
constexpr std::int64_t linesperframe = 525;
constexpr std::int64_t visiblelines = 480;
constexpr std::int64_t vsyncfirstline = 490;
constexpr std::int64_t vsynclines = 2;
constexpr std::int64_t dotsperframe = dotsperline * linesperframe;  // 420,000
// One dot lasts 1e9 / 25,175,000 ns = 40,000 / 1,007 ns; kept as that fraction
// so that frame positions never drift: a frame is 16,683,217.5 ns (59.94 Hz).
constexpr std::int64_t nsperdotnum = 40'000;
constexpr std::int64_t nsperdotden = 1'007;
}  // namespace display

// Whole periods of num / den ns elapsed by time t >= 0 (rounded down), and the
// first time at which `count` have elapsed. Split so that neither can overflow
// while num * den stays below 2^63.
std::int64_t periodsat(nanoseconds t, std::int64_t num, std::int64_t den);
nanoseconds timeofperiod(std::int64_t count, std::int64_t num, std::int64_t den);

// The same for dots of the display clock.
std::int64_t dotsat(nanoseconds t);
nanoseconds timeofdot(std::int64_t dots);

// Where the beam is at time t, as VGA Input Status register 1 reports it.
bool invretrace(nanoseconds t);       // bit 3: during the vertical sync lines
bool displaydisabled(nanoseconds t);  // bit 0: outside the visible 640x480 area
// The start of the first vertical retrace strictly after time t.
nanoseconds nextvretrace(nanoseconds t);

// Called whenever the clock has passed the start of a vertical retrace.
class ClockListener {
 public:
  virtual void retracepassed(nanoseconds now) = 0;

 protected:
  ~ClockListener() = default;
};

class Clock {
 public:
  nanoseconds now() const { return now_; }
  // Moves time forward by d (d >= 0), telling the listener once if one or more
  // retrace starts were passed on the way.
  void advance(nanoseconds d) { advanceto(now_ + d); }
  void advanceto(nanoseconds t);
  void setlistener(ClockListener* listener) { listener_ = listener; }
  // Back to power-on: time 0, the first retrace still ahead.
  void restart() {
    now_ = 0;
    nextretrace_ = nextvretrace(-1);
  }

 private:
  nanoseconds now_ = 0;
  nanoseconds nextretrace_ = nextvretrace(-1);
  ClockListener* listener_ = nullptr;
};

}  // namespace platform
