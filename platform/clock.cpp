#include "platform/clock.h"

namespace platform {
namespace {
using namespace display;

constexpr std::int64_t vsyncstartdot = vsyncfirstline * dotsperline;
constexpr std::int64_t vsyncenddot = (vsyncfirstline + vsynclines) * dotsperline;

std::int64_t dotinframe(nanoseconds t) { return dotsat(t) % dotsperframe; }
}  // namespace

std::int64_t dotsat(nanoseconds t) {
  const std::int64_t whole = t / nsperdotnum, rest = t % nsperdotnum;
  return whole * nsperdotden + rest * nsperdotden / nsperdotnum;
}

nanoseconds timeofdot(std::int64_t dots) {
  const std::int64_t whole = dots / nsperdotden, rest = dots % nsperdotden;
  return whole * nsperdotnum + (rest * nsperdotnum + nsperdotden - 1) / nsperdotden;
}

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
  nextretrace_ = nextvretrace(now_);
  if (listener_) listener_->retracepassed(now_);
}

}  // namespace platform
