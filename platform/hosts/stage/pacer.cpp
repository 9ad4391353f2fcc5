#include "platform/hosts/stage/pacer.h"

namespace platform {

Pacer::steadyclock::time_point Pacer::deadline(nanoseconds now, steadyclock::time_point real) {
  if (!based_ || real - (basereal_ + std::chrono::nanoseconds(now - basetime_)) > stalllimit) {
    basereal_ = real;
    basetime_ = now;
    based_ = true;
  }
  return basereal_ + std::chrono::nanoseconds(now - basetime_);
}

}  // namespace platform
