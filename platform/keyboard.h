// The keystroke buffer of a PC as DOS reads it.
//
// The BIOS keeps keystrokes in a 16-slot ring of which one slot always stays
// free, so 15 keystrokes wait at most; a key pressed with the buffer full is
// dropped (the PC beeps). Each keystroke is a scan code and an ASCII byte. A
// key without an ASCII meaning (function, cursor, Alt+letter) has ASCII 0, and
// DOS hands it out as two bytes: the 0 first, its scan code on the next read.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Keystroke {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
};

class Keyboard {
 public:
  static constexpr int capacity = 15;

  // A key press: false when the buffer was full and the keystroke is lost.
  bool press(Keystroke k);
  // Ctrl+C or Ctrl+Break: the run ends at the next keystroke test or frame
  // (Machine), whichever comes first.
  void pressbreak() { breakpending_ = true; }
  bool takebreak();

  // A byte is ready for the next console read.
  bool ready() const { return pendingscan_ != 0 || count_ > 0; }
  // The next byte; call only when ready().
  std::uint8_t read();

 private:
  std::array<Keystroke, capacity> ring_{};
  int head_ = 0, count_ = 0;
  std::uint8_t pendingscan_ = 0;
  bool breakpending_ = false;
};

}  // namespace platform
