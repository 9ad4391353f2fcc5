/*
 * Holds one row in memory, filling columns that were skipped with blanks, and releases it with its
 * line end when writing turns to another row or flush is called.
 */
#include "platform/hosts/terminal/textlines.h"

namespace platform {

void TextLines::put(int row, int column, char c, std::string& out) {
  if (row != pendingrow_) flush(out);
  pendingrow_ = row;
  const auto at = static_cast<std::size_t>(column);
  if (pending_.size() <= at) pending_.resize(at + 1, ' ');
  pending_[at] = c;
}

void TextLines::scrolled() {
  if (pendingrow_ >= 0) --pendingrow_;
}

void TextLines::flush(std::string& out) {
  if (pendingrow_ < 0) return;
  out += pending_;
  out += newline_;
  pending_.clear();
  pendingrow_ = -1;
}

}  // namespace platform
