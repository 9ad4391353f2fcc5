// Emulated time paced against the real clock, for every host that runs in
// real time: the real moment at which the machine's clock reaches a time, the
// two taken up together again after a stall (a suspended machine, a dragged
// window) so that no burst of catch-up frames follows.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace platform {

class Pacer {
 public:
  using steadyclock = std::chrono::steady_clock;
  // Longer behind than this and the host takes up time from now instead of
  // rushing through the frames it missed.
  static constexpr auto stalllimit = std::chrono::milliseconds(100);

  // The real moment at which the machine's clock reaches `machinetime`, asked
  // at real moment `realnow`; re-based at the first call, after restart() and
  // when real time has run ahead by more than stalllimit.
  steadyclock::time_point deadline(nanoseconds machinetime, steadyclock::time_point realnow = steadyclock::now());
  // The next deadline takes up time from the moment it is asked for.
  void restart() { based_ = false; }

 private:
  steadyclock::time_point basereal_;  // real time at which machine time basetime_ was reached
  nanoseconds basetime_ = 0;
  bool based_ = false;
};

}  // namespace platform
