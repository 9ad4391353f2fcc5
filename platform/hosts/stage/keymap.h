// How a PC keyboard puts a key press into its buffer. One table of PC keys,
// by their place on the keyboard; each host names the key it saw (an SDL
// scancode, a DOM KeyboardEvent.code) and the table says what the PC buffers.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"

namespace platform::keymap {

// The keys the table knows. `other` is any key that types a character through
// its text (punctuation, the keypad) or one a PC keyboard does not have.
enum class Key : std::uint8_t {
  other,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9, digit0,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pageup, left, right, end, down, pagedown, insert, del,
  enter, numpadenter, escape, backspace, tab, space,
  shift, ctrl, alt, altgr, meta, capslock, numlock, scrolllock, menu, printscreen, pause, cancel,
};

// The key `by` places after `first` in a run of the table's keys (a-z,
// digit1-digit9, f1-f12), as a host's own codes run alike.
constexpr Key shifted(Key first, int by) { return static_cast<Key>(static_cast<int>(first) + by); }

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
};

enum class Action { none, keystroke, text, brk, fullscreen };

struct Press {
  Action action = Action::none;
  Keystroke key;  // for keystroke; for text, the scan code that the text will carry
};

// A key going down. Printable keys without Ctrl or Alt give Action::text: the
// character comes from the host's text for the key, in the user's layout.
Press keydown(Key key, Modifiers modifiers);

// The key a DOM KeyboardEvent.code names ("KeyA", "ArrowUp", "ShiftLeft").
Key domkey(const char* code);

// The byte a typed character is buffered as: ASCII and Latin-1 letters keep
// their code, any other character becomes '?', so that every key still ends
// the show.
std::uint8_t bytefor(unsigned codepoint);

// The same for typed text (UTF-8).
std::uint8_t textbyte(const char* utf8);

}  // namespace platform::keymap
