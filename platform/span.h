// Rows of a screen, or lines of the text screen, first to last inclusive, as
// the display's changed region and every drawing of rows take them.
#pragma once

namespace platform {

struct Span {
  int first = 0, last = -1;  // empty when last < first
  bool empty() const { return last < first; }
  bool operator==(const Span&) const = default;
};

}  // namespace platform
