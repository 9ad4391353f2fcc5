/*
 * Turns machine time into real time by an offset from one shared base pair.
 */
#include "platform/hosts/stage/pacer.h"

namespace platform {

Pacer::steadyclock::time_point Pacer::deadline(nanoseconds machinetime, steadyclock::time_point realnow) {
  // Machine time 500 ms past the base, asked for at 601 ms real, is 101 ms late: the deadline
  // becomes realnow.
  if (!based_ || realnow - (basereal_ + std::chrono::nanoseconds(machinetime - basetime_)) > stalllimit) {
    basereal_ = realnow;
    basetime_ = machinetime;
    based_ = true;
  }
  return basereal_ + std::chrono::nanoseconds(machinetime - basetime_);
}

}  // namespace platform
