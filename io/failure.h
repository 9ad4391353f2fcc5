// How a failure is told, in io and the tools alike: a function that can fail
// returns true when it did its work, or false with the reason in `why`. It
// sets `why` only when it fails, and its caller never reads `why` for the
// verdict (a reason left from before is no failure of this call).
#pragma once

#include <string>
#include <utility>

namespace io {

// `return failwith(why, "what went wrong");`
inline bool failwith(std::string& why, std::string reason) {
  why = std::move(reason);
  return false;
}

}  // namespace io
