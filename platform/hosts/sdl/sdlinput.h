// The window's input, one job a class: the PC's keys and their text, full
// screen, Print Screen.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/hosts/stage/keymap.h"
#include "platform/hosts/stage/keytext.h"

namespace platform {

class Keyboard;

namespace sdlinput {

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

// Alt+Enter and F11: the window to full screen and back. Full screen is the
// window manager's to give: SDL asks for it (_NET_WM_STATE_FULLSCREEN) and at
// once takes the window to be the screen's size. On an X server with no
// window manager nobody answers, and the window would stay where it was with
// a screen-sized picture drawn into it, offset and cut; there the window is
// moved and sized over the whole screen instead, which nobody else would
// undo, and put back where it was on the way out.
class FullScreen {
 public:
  // `managed`: a window manager runs, to take SDL's request.
  void toggle(SDL_Window* window, bool managed);

 private:
  bool byhand_ = false;  // the window covers the screen by our own doing
  SDL_Rect windowed_{};  // where it was before
};

// Print Screen saves what the window shows (WindowStage::shownscreen; null:
// nothing yet).
bool isprintscreen(const SDL_Keysym& key);
void printscreen(const std::uint8_t* screen);

}  // namespace sdlinput
}  // namespace platform
