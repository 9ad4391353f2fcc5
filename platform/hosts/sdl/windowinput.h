// The window's input, one job a class: the PC's keys and their text, full
// screen, Print Screen.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/hosts/stage/keymap.h"
#include "platform/hosts/stage/keytext.h"

namespace platform {

class Keyboard;

namespace windowinput {

// Key presses into the keyboard buffer, a printable key's press and its
// text (SDL_TEXTINPUT) made one keystroke.
class Keys {
 public:
  // The key's meaning; a keystroke or break is in the buffer already.
  keymap::Press down(const SDL_Keysym& key, Keyboard& keyboard);
  void text(const char* utf8, Keyboard& keyboard);

 private:
  keymap::KeyText pairing_;
};

// Alt+Enter and F11: the window to full screen and back.
void togglefullscreen(SDL_Window* window);

// Print Screen saves what the window shows (WindowStage::shownscreen; null:
// nothing yet).
bool isprintscreen(const SDL_Keysym& key);
void printscreen(const std::uint8_t* screen);

}  // namespace windowinput
}  // namespace platform
