/*
 * A ring of keystrokes read out byte by byte, with pendingscan_ carrying a second byte between
 * reads.
 */
#include "platform/keyboard.h"

namespace platform {

bool Keyboard::press(Keystroke k) {
  if (count_ == capacity) return false;
  ring_[(head_ + count_) % capacity] = k;
  ++count_;
  return true;
}

bool Keyboard::takebreak() {
  const bool pending = breakpending_;
  breakpending_ = false;
  return pending;
}

std::uint8_t Keyboard::read() {
  // Served before the ring, so that no other keystroke comes between a key's two bytes.
  if (pendingscan_ != 0) {
    const std::uint8_t scan = pendingscan_;
    pendingscan_ = 0;
    return scan;
  }
  if (count_ == 0) return 0;
  const Keystroke k = ring_[head_];
  head_ = (head_ + 1) % capacity;
  --count_;
  if (k.ascii == 0) pendingscan_ = k.scan;
  return k.ascii;
}

}  // namespace platform
