/*
 * Checks how one SDL key press becomes what a PC keyboard would have buffered, and how typed UTF-8
 * is reduced to a single byte. The table feeds hand-filled key structures to keydown and compares
 * the action, then the ASCII and scan codes where the action carries a key. A plain letter yields
 * a text action with ASCII 0, so its character is left to textbyte, which has its own test.
 */
#include "platform/hosts/keymap.h"

#include <gtest/gtest.h>

namespace {
using namespace platform::keymap;

// The empty braces zero the remaining fields, so the cases differ in nothing but scancode, symbol
// and modifiers.
SDL_Keysym key(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = sc;
  k.sym = sym;
  k.mod = mod;
  return k;
}

TEST(Keymap, KeysBecomeWhatAPcKeyboardBuffers) {
  struct Case {
    const char* name;
    SDL_Keysym key;
    Action action;
    int ascii, scan;
  };
  // Modifiers change the scan code: F1 gives 0x3B alone and 0x54 with Shift. Left and right
  // modifiers are mixed over the rows, so keydown fails here if it tests one side only: Alt+1 uses
  // the right Alt, Alt+X the left.
  const Case cases[] = {
      {"a letter types text", key(SDL_SCANCODE_A, 'a'), Action::text, 0, 0x1E},
      {"Enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN), Action::keystroke, 13, 0x1C},
      {"Escape", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), Action::keystroke, 27, 0x01},
      {"F1", key(SDL_SCANCODE_F1, SDLK_F1), Action::keystroke, 0, 0x3B},
      {"Shift+F1", key(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), Action::keystroke, 0, 0x54},
      {"Alt+F10", key(SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT), Action::keystroke, 0, 0x71},
      {"F12", key(SDL_SCANCODE_F12, SDLK_F12), Action::keystroke, 0, 0x86},
      {"Up", key(SDL_SCANCODE_UP, SDLK_UP), Action::keystroke, 0, 0x48},
      {"Ctrl+Left", key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), Action::keystroke, 0, 0x73},
      {"Delete", key(SDL_SCANCODE_DELETE, SDLK_DELETE), Action::keystroke, 0, 0x53},
      {"Alt+X", key(SDL_SCANCODE_X, 'x', KMOD_LALT), Action::keystroke, 0, 0x2D},
      {"Alt+1", key(SDL_SCANCODE_1, '1', KMOD_RALT), Action::keystroke, 0, 0x78},
      {"Ctrl+A", key(SDL_SCANCODE_A, 'a', KMOD_LCTRL), Action::keystroke, 1, 0x1E},
      {"Ctrl+C is a break", key(SDL_SCANCODE_C, 'c', KMOD_RCTRL), Action::brk, 0, 0},
      {"Ctrl+Break", key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), Action::brk, 0, 0},
      {"F11 toggles full screen", key(SDL_SCANCODE_F11, SDLK_F11), Action::fullscreen, 0, 0},
      {"Alt+Enter toggles full screen", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), Action::fullscreen, 0, 0},
      {"Shift alone", key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), Action::none, 0, 0},
      {"Ctrl alone", key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), Action::none, 0, 0},
      {"Alt alone", key(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), Action::none, 0, 0},
      {"Caps Lock", key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), Action::none, 0, 0},
      {"Num Lock", key(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR), Action::none, 0, 0},
  };
  for (const Case& c : cases) {
    const Press p = keydown(c.key);
    EXPECT_EQ(p.action, c.action) << c.name;
    // The other actions carry no key, so the zeros in their rows are never compared.
    if (c.action == Action::keystroke || c.action == Action::text) {
      EXPECT_EQ(p.key.ascii, c.ascii) << c.name;
      EXPECT_EQ(p.key.scan, c.scan) << c.name;
    }
  }
}

TEST(Keymap, TextBecomesOneByte) {
  EXPECT_EQ(textbyte("a"), 'a');
  EXPECT_EQ(textbyte("~"), '~');
  // C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9. The expected value is a positive int, so a signed
  // char result (-23) would fail.
  EXPECT_EQ(textbyte("\xC3\xA9"), 0xE9);      // é keeps its Latin-1 code
  EXPECT_EQ(textbyte("\xE2\x82\xAC"), '?');   // € has none
}
}  // namespace
