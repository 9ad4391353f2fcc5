#include "platform/hosts/keymap.h"

#include <array>

namespace platform::keymap {
namespace {

// PC scan codes (set 1, as the BIOS stores them) of the keys that matter:
// letters for Ctrl and Alt, the editing keys and the function keys.
struct Scan {
  SDL_Scancode sdl;
  std::uint8_t pc;
};
constexpr std::array<std::uint8_t, 26> letterscan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
};
constexpr std::array<std::uint8_t, 10> digitscan = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
constexpr std::uint8_t enterscan = 0x1C, escapescan = 0x01, backspacescan = 0x0E, tabscan = 0x0F,
                       spacescan = 0x39;

// Keys with no ASCII meaning: their plain scan code and the code the BIOS uses
// with Ctrl held (0 where it has none).
struct Extended {
  SDL_Scancode sdl;
  std::uint8_t plain, ctrl;
};
constexpr Extended editing[] = {
    {SDL_SCANCODE_HOME, 0x47, 0x77}, {SDL_SCANCODE_UP, 0x48, 0x8D},       {SDL_SCANCODE_PAGEUP, 0x49, 0x84},
    {SDL_SCANCODE_LEFT, 0x4B, 0x73}, {SDL_SCANCODE_RIGHT, 0x4D, 0x74},    {SDL_SCANCODE_END, 0x4F, 0x75},
    {SDL_SCANCODE_DOWN, 0x50, 0x91}, {SDL_SCANCODE_PAGEDOWN, 0x51, 0x76}, {SDL_SCANCODE_INSERT, 0x52, 0x92},
    {SDL_SCANCODE_DELETE, 0x53, 0x93},
};

// F1-F10 give 0x3B-0x44, with Shift 0x54-0x5D, Ctrl 0x5E-0x67, Alt 0x68-0x71;
// F11 and F12 came later and sit at 0x85/0x86, +2 for each modifier.
std::uint8_t functionscan(int n, SDL_Keymod mod) {
  const int variant = (mod & KMOD_ALT) ? 3 : (mod & KMOD_CTRL) ? 2 : (mod & KMOD_SHIFT) ? 1 : 0;
  if (n < 10) return static_cast<std::uint8_t>((variant == 0 ? 0x3B : 0x54 + (variant - 1) * 10) + n);
  return static_cast<std::uint8_t>(0x85 + (n - 10) + variant * 2);
}

Press stroke(std::uint8_t ascii, std::uint8_t scan) { return {Action::keystroke, {ascii, scan}}; }

}  // namespace

Press keydown(const SDL_Keysym& key) {
  const SDL_Scancode sc = key.scancode;
  const auto mod = static_cast<SDL_Keymod>(key.mod);
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;

  if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER)))
    return {Action::fullscreen, {}};
  if ((ctrl && (sc == SDL_SCANCODE_C || sc == SDL_SCANCODE_PAUSE)) || sc == SDL_SCANCODE_CANCEL)
    return {Action::brk, {}};

  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return stroke(0, functionscan(sc - SDL_SCANCODE_F1, mod));
  if (sc == SDL_SCANCODE_F12) return stroke(0, functionscan(11, mod));
  for (const Extended& e : editing)
    if (e.sdl == sc) return stroke(0, ctrl && e.ctrl ? e.ctrl : e.plain);

  switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return stroke(ctrl ? 10 : 13, enterscan);
    case SDL_SCANCODE_ESCAPE: return stroke(27, escapescan);
    case SDL_SCANCODE_BACKSPACE: return stroke(ctrl ? 127 : 8, backspacescan);
    case SDL_SCANCODE_TAB: return stroke(9, tabscan);
    default: break;
  }

  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    const int letter = sc - SDL_SCANCODE_A;
    if (alt) return stroke(0, letterscan[letter]);
    if (ctrl) return stroke(static_cast<std::uint8_t>(letter + 1), letterscan[letter]);
    return {Action::text, {0, letterscan[letter]}};
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {
    const int digit = (sc - SDL_SCANCODE_1 + 1) % 10;
    // Alt+1 to Alt+0 are 0x78-0x81.
    if (alt) return stroke(0, static_cast<std::uint8_t>(0x78 + (digit + 9) % 10));
    return {Action::text, {0, digitscan[digit]}};
  }
  if (sc == SDL_SCANCODE_SPACE) return {Action::text, {0, spacescan}};

  // Modifiers and lock keys alone put nothing in the buffer; any other key
  // that types a character does so through its text.
  switch (key.sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK: case SDLK_APPLICATION: case SDLK_PRINTSCREEN: case SDLK_PAUSE:
      return {};
    default: return {Action::text, {0, 0}};
  }
}

std::uint8_t textbyte(const char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  if (s[0] < 0x80) return s[0];
  if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
    const unsigned code = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
    if (code >= 0xA0 && code <= 0xFF) return static_cast<std::uint8_t>(code);
  }
  return '?';
}

}  // namespace platform::keymap
