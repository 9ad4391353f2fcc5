/*
 * Converts between nanoseconds and display dots in integer arithmetic, and finds the beam from the
 * dot count modulo one frame. Clock caches the next retrace start, so an advance that stops short
 * of it needs only a comparison.
 */
#include "platform/clock.h"

namespace platform {
namespace {
using namespace display;

constexpr std::int64_t vsyncstartdot = vsyncfirstline * dotsperline;
constexpr std::int64_t vsyncenddot = (vsyncfirstline + vsynclines) * dotsperline;

std::int64_t dotinframe(nanoseconds t) { return dotsat(t) % dotsperframe; }
}  // namespace

// Whole multiples of num convert exactly and only the rest is rounded: 100,000 ns at 40,000 /
// 1,007 gives 2 * 1,007 + 503 = 2,517.
std::int64_t periodsat(nanoseconds t, std::int64_t num, std::int64_t den) {
  const std::int64_t whole = t / num, rest = t % num;
  return whole * den + rest * den / num;
}

// Rounds up, so that the period has really elapsed at the result: one dot gives 41,006 / 1,007 =
// 40 ns, while dotsat(39) is still 0.
nanoseconds timeofperiod(std::int64_t count, std::int64_t num, std::int64_t den) {
  const std::int64_t whole = count / den, rest = count % den;
  return whole * num + (rest * num + den - 1) / den;
}

std::int64_t dotsat(nanoseconds t) { return periodsat(t, nsperdotnum, nsperdotden); }
nanoseconds timeofdot(std::int64_t dots) { return timeofperiod(dots, nsperdotnum, nsperdotden); }

bool invretrace(nanoseconds t) {
  const std::int64_t dot = dotinframe(t);
  return dot >= vsyncstartdot && dot < vsyncenddot;
}

bool displaydisabled(nanoseconds t) {
  const std::int64_t dot = dotinframe(t);
  return dot >= visiblelines * dotsperline || dot % dotsperline >= visibledots;
}

nanoseconds nextvretrace(nanoseconds t) {
  if (t < 0) return timeofdot(vsyncstartdot);
  const std::int64_t dots = dotsat(t);
  std::int64_t start = dots - dots % dotsperframe + vsyncstartdot;
  // timeofdot rounds up, so the retrace of this frame lies after t only if its
  // first dot is still ahead.
  if (timeofdot(start) <= t) start += dotsperframe;
  return timeofdot(start);
}

void Clock::advanceto(nanoseconds t) {
  if (t <= now_) return;
  now_ = t;
  if (now_ < nextretrace_) return;
  // Stored before the listener is called, and worked out from the new time, so a jump over several
  // frames makes one call.
  nextretrace_ = nextvretrace(now_);
  if (listener_) listener_->retracepassed(now_);
}

}  // namespace platform
