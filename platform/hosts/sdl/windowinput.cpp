/*
 * Feeds SDL key events to the PC keyboard buffer: down handles the press and text the character
 * after it, sharing a scan code and a suppress flag.
 */
#include "platform/hosts/sdl/windowinput.h"

#include <vector>

#include "platform/hosts/sdl/screenshot.h"
#include "platform/keyboard.h"
#include "platform/vga.h"

namespace platform::windowinput {

keymap::Press Keys::down(const SDL_Keysym& key, Keyboard& keyboard) {
  const keymap::Press press = keymap::keydown(key);
  // Alt+A is already buffered as {0, 0x1E}; text arriving for it would otherwise add a second
  // keystroke.
  suppresstext_ = press.action != keymap::Action::text;
  switch (press.action) {
    case keymap::Action::keystroke: keyboard.press(press.key); break;
    // Nothing is buffered yet: A leaves 0x1E here, and text "a" then makes {0x61, 0x1E}.
    case keymap::Action::text: textscan_ = press.key.scan; break;
    case keymap::Action::brk: keyboard.pressbreak(); break;
    case keymap::Action::fullscreen:
    case keymap::Action::none: break;
  }
  return press;
}

void Keys::text(const char* utf8, Keyboard& keyboard) {
  if (!suppresstext_) keyboard.press({keymap::textbyte(utf8), textscan_});
  // One press suppresses at most one text event.
  suppresstext_ = false;
}

void Dismissal::press(const keymap::Press& press, bool repeat, bool showingtext) {
  const bool key = press.action == keymap::Action::keystroke || press.action == keymap::Action::text ||
                   press.action == keymap::Action::brk;
  // Repeats and lone modifiers leave the earlier answer standing; a fresh press during graphics
  // clears it.
  if (key && !repeat) dismissed_ = showingtext;
}

void togglefullscreen(SDL_Window* window) {
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// On a PC the key was never a keystroke: the BIOS took it for its own
// print-screen routine.
bool isprintscreen(const SDL_Keysym& key) { return key.scancode == SDL_SCANCODE_PRINTSCREEN; }

void printscreen(const TextWindow& text, const std::uint8_t* graphics) {
  // Must outlive the save, as the text screen's pixels are put here.
  std::vector<std::uint8_t> scratch;
  if (const std::uint8_t* screen = shownscreen(text, graphics, scratch))
    screenshot::printscreen(screen, vga::width, vga::height);
}

}  // namespace platform::windowinput
