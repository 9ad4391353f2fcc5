// The window's input, one job a class: the PC's keys and their text, the rule
// that dismisses the text screen, full screen, Print Screen.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/hosts/stage/keymap.h"
#include "platform/hosts/stage/textwindow.h"

namespace platform {

class Keyboard;

namespace windowinput {

// Key presses into the keyboard buffer. A printable key comes as two events,
// the press (with its scan code) and then its text (SDL_TEXTINPUT, with the
// layout's character); they make one keystroke.
class Keys {
 public:
  // The key's meaning; a keystroke or break is in the buffer already.
  keymap::Press down(const SDL_Keysym& key, Keyboard& keyboard);
  void text(const char* utf8, Keyboard& keyboard);

 private:
  // The text of a key already taken as a keystroke (Alt+letter) is not a
  // second one.
  bool suppresstext_ = false;
  std::uint8_t textscan_ = 0;
};

// On the text screen, whatever the PC would take as a key dismisses it; not
// the auto-repeat of the key that ended graphics, still held down.
class Dismissal {
 public:
  void arm() { dismissed_ = false; }
  void press(const keymap::Press& press, bool repeat, bool showingtext);
  bool dismissed() const { return dismissed_; }

 private:
  bool dismissed_ = false;
};

// Alt+Enter and F11: the window to full screen and back.
void togglefullscreen(SDL_Window* window);

// Print Screen saves what the window shows: the text screen (as it stands on
// the tube, in the graphics' 640x480) while it is up, else the graphics
// screen last presented (null: nothing yet).
bool isprintscreen(const SDL_Keysym& key);
void printscreen(const TextWindow& text, const std::uint8_t* graphics);

}  // namespace windowinput
}  // namespace platform
