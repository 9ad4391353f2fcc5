// How a PC keyboard puts a key press into its buffer, for SDL's key events.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/keyboard.h"

namespace platform::keymap {

enum class Action { none, keystroke, text, brk, fullscreen };

struct Press {
  Action action = Action::none;
  Keystroke key;  // for keystroke; for text, the scan code that the text will carry
};

// A key going down. Printable keys without Ctrl or Alt give Action::text: the
// character comes with the SDL_TEXTINPUT that follows, in the user's layout.
Press keydown(const SDL_Keysym& key);

// The ASCII byte for typed text (UTF-8); Latin-1 letters keep their code, any
// other character becomes '?', so that every key still ends the show.
std::uint8_t textbyte(const char* utf8);

}  // namespace platform::keymap
