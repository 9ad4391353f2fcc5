// What a module's entry hands back across its plain C boundary: reasons in
// the caller's buffer, bytes in memory the caller frees.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tools::plugin {

// The reason, cut to `size` bytes with its terminating zero.
inline void copyreason(const std::string& text, char* into, size_t size) {
  if (size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(into, text.data(), n);
  into[n] = '\0';
}

// The bytes in memory the caller frees with free(); null when none could be had.
inline unsigned char* copyout(const std::vector<std::uint8_t>& bytes) {
  auto* out = static_cast<unsigned char*>(std::malloc(std::max<size_t>(bytes.size(), 1)));
  if (out != nullptr && !bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return out;
}

}  // namespace tools::plugin
