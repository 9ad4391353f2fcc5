// Sleeping to a deadline on Windows without spinning and without oversleeping.
//
// A plain wait is rounded up to the system timer's tick, 15.6 ms by default:
// nearly a whole VGA frame (16.7 ms). Windows 10 1803 and later offer a
// waitable timer of high resolution that keeps its own deadline; elsewhere
// (older Windows, Wine) the tick is lowered to 1 ms with timeBeginPeriod for
// as long as the timer lives. The wait is MsgWaitForMultipleObjectsEx, so a
// window message or the wake event ends it early.
#pragma once

#include <windows.h>

#include <chrono>

namespace platform::win32 {

class Timer {
 public:
  using steadyclock = std::chrono::steady_clock;

  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Sleeps until `deadline`, a message for this thread's windows, or `wake`;
  // with `messageswake` false, until `deadline` or `wake` only.
  void waituntil(steadyclock::time_point deadline, HANDLE wake, bool messageswake = true);

 private:
  HANDLE timer_ = nullptr;
  bool periodset_ = false;
};

}  // namespace platform::win32
