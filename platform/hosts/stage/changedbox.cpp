/*
 * Finds the one rectangle that encloses the differences between two frames, and copies a rectangle
 * from one frame to the same place in another.
 */
#include "platform/hosts/stage/changedbox.h"

#include <algorithm>
#include <cstddef>

namespace platform {

Rect changedbox(const std::uint8_t* now, const std::uint8_t* was, int width, Span rows) {
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = rows.first; y <= rows.last; ++y) {
    const std::uint8_t* p = now + static_cast<std::ptrdiff_t>(y) * width;
    const std::uint8_t* q = was + static_cast<std::ptrdiff_t>(y) * width;
    int x0 = 0;
    while (x0 < width && p[x0] == q[x0]) ++x0;
    if (x0 == width) continue;
    // Needs no bounds check, since the pixel at x0 differs and stops it.
    int x1 = width - 1;
    while (p[x1] == q[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return {};
  // Differences at columns 3 to 5 of rows 2 and 4 give {3, 2, 3, 3}, unchanged row 3 included.
  return {left, top, right - left + 1, bottom - top + 1};
}

void copybox(const std::uint8_t* from, std::uint8_t* to, int width, Rect box) {
  for (int y = box.y; y < box.y + box.h; ++y) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * width + box.x;
    std::copy_n(from + at, box.w, to + at);
  }
}

}  // namespace platform
