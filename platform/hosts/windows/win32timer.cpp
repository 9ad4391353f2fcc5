#include "platform/hosts/windows/win32timer.h"

#include <timeapi.h>

#include <algorithm>

namespace platform::win32 {
namespace {
// From WinBase.h of Windows 10 1803; older SDKs (and mingw-w64 10) lack it.
constexpr DWORD createhighresolution = 0x00000002;
// SetWaitableTimer counts in 100 ns units; a negative time is relative.
constexpr long long nsperunit = 100;
}  // namespace

Timer::Timer() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, createhighresolution, TIMER_ALL_ACCESS);
  if (timer_ == nullptr) {
    periodset_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
}

Timer::~Timer() {
  if (timer_ != nullptr) CloseHandle(timer_);
  if (periodset_) timeEndPeriod(1);
}

void Timer::waituntil(steadyclock::time_point deadline, HANDLE wake, bool messageswake) {
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - steadyclock::now()).count();
  if (left <= 0) return;
  HANDLE handles[2];
  DWORD count = 0;
  DWORD timeout = INFINITE;
  LARGE_INTEGER due;
  due.QuadPart = -std::max<long long>(1, left / nsperunit);
  if (timer_ != nullptr && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
    handles[count++] = timer_;
  else
    timeout = static_cast<DWORD>((left + 999'999) / 1'000'000);  // no timer: the tick's rounding
  if (wake != nullptr) handles[count++] = wake;
  // MWMO_INPUTAVAILABLE: messages already queued but not yet looked at count too.
  if (messageswake)
    MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  else if (count > 0)
    WaitForMultipleObjects(count, handles, FALSE, timeout);
  else
    Sleep(timeout);
  if (count > 0 && handles[0] == timer_) CancelWaitableTimer(timer_);
}

}  // namespace platform::win32
