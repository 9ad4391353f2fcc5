// How a failure is told, in io and the tools alike: a function that can fail
// returns true when it did its work, or false with the reason in `why`. It
// sets `why` only when it fails, and its caller never reads `why` for the
// verdict (a reason left from before is no failure of this call).
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace io {

// `return failwith(why, "what went wrong");`
inline bool failwith(std::string& why, std::string reason) {
  why = std::move(reason);
  return false;
}

// The system's word for `error`, after what was being done when it came
// ("flushing to disk: No space left on device"); the word alone without it.
inline std::string errortext(const std::string& doing, int error) {
  return doing.empty() ? std::string(std::strerror(error)) : doing + ": " + std::strerror(error);
}

// `return failwitherrno(why, "flushing to disk");`: errno is read before
// anything is built that could change it.
inline bool failwitherrno(std::string& why, const char* doing = "") {
  const int error = errno;
  return failwith(why, errortext(doing, error));
}

}  // namespace io
