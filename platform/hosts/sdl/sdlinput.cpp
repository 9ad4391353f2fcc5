/*
 * Turns the window's key events into keyboard-buffer entries, and carries out full screen and
 * Print Screen. down() enters keystrokes and breaks at once but leaves printable keys to text(),
 * with pairing_ linking the two calls. Full screen keeps state between toggles, because the way
 * out depends on how it was entered.
 */
#include "platform/hosts/sdl/sdlinput.h"

#include <algorithm>

#include "platform/hosts/sdl/sdlkeymap.h"
#include "platform/hosts/sdl/sdlscreenshot.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace platform::sdlinput {

keymap::Press Keys::down(const SDL_Keysym& key, Keyboard& keyboard) {
  const keymap::Press press = keymap::keydown(key);
  pairing_.down(press);
  switch (press.action) {
    case keymap::Action::keystroke: keyboard.press(press.key); break;
    case keymap::Action::brk: keyboard.pressbreak(); break;
    case keymap::Action::text:
    case keymap::Action::fullscreen:
    case keymap::Action::none: break;
  }
  return press;
}

void Keys::text(const char* utf8, Keyboard& keyboard) {
  if (const auto key = pairing_.text(keymap::textbyte(utf8))) keyboard.press(*key);
}

void FullScreen::toggle(SDL_Window* window, bool managed) {
  // Tested before `managed`: a window sized by hand never got SDL's full-screen flag, so only
  // byhand_ tells that it must be put back.
  if (byhand_) {
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    byhand_ = false;
    return;
  }
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (managed || full) {
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_Rect screen;
  // A negative index (lookup failed) becomes display 0. If the bounds fail too, nothing has been
  // changed yet and the window stays as it was.
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen) != 0) return;
  SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
  SDL_SetWindowPosition(window, screen.x, screen.y);
  SDL_SetWindowSize(window, screen.w, screen.h);
  SDL_RaiseWindow(window);  // over any other window, as full screen would be
  byhand_ = true;
}

// On a PC the key was never a keystroke: the BIOS took it for its own
// print-screen routine.
bool isprintscreen(const SDL_Keysym& key) { return key.scancode == SDL_SCANCODE_PRINTSCREEN; }

void printscreen(const std::uint8_t* screen) {
  if (screen != nullptr) screenshot::printscreen(screen, vga::width, vga::height);
}

}  // namespace platform::sdlinput
