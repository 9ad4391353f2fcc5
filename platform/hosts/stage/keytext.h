// A PC key from a window's two events for it: the press, with its place on
// the keyboard (the scan code), and then its character in the user's layout
// (SDL_TEXTINPUT, WM_CHAR). Together they make one keystroke. And the rule by
// which a key dismisses the text screen. Host-neutral: each window host feeds
// its own events in.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/hosts/stage/keymap.h"
#include "platform/keyboard.h"

namespace platform::keymap {

// A fresh press of a key the PC would take (a keystroke, text or a break):
// on the text screen it dismisses it. Auto-repeat does not, so that the key
// that ended graphics, still held down, leaves the text in view.
bool dismisses(const Press& press, bool repeat);

class KeyText {
 public:
  // A key going down; a keystroke or break it gives is the host's to buffer.
  void down(const Press& press);
  // The character that follows, as the byte it is buffered as (none: a
  // character that gives none): the keystroke it makes with its press's scan
  // code, or none when the press was a keystroke already (Alt+letter).
  std::optional<Keystroke> text(std::optional<std::uint8_t> byte);

 private:
  bool suppresstext_ = false;
  std::uint8_t textscan_ = 0;
};

}  // namespace platform::keymap
