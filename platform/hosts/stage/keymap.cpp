#include "platform/hosts/stage/keymap.h"

#include <array>
#include <cstring>

namespace platform::keymap {
namespace {

// PC scan codes (set 1, as the BIOS stores them) of the keys that matter:
// letters for Ctrl and Alt, the editing keys and the function keys.
constexpr std::array<std::uint8_t, 26> letterscan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
};
constexpr std::array<std::uint8_t, 10> digitscan = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B};  // 1-9, 0
constexpr std::uint8_t enterscan = 0x1C, escapescan = 0x01, backspacescan = 0x0E, tabscan = 0x0F,
                       spacescan = 0x39;

// Keys with no ASCII meaning: their plain scan code and the code the BIOS uses
// with Ctrl held.
struct Extended {
  Key key;
  std::uint8_t plain, ctrl;
};
constexpr Extended editing[] = {
    {Key::home, 0x47, 0x77}, {Key::up, 0x48, 0x8D},   {Key::pageup, 0x49, 0x84},   {Key::left, 0x4B, 0x73},
    {Key::right, 0x4D, 0x74}, {Key::end, 0x4F, 0x75}, {Key::down, 0x50, 0x91},     {Key::pagedown, 0x51, 0x76},
    {Key::insert, 0x52, 0x92}, {Key::del, 0x53, 0x93},
};

bool within(Key key, Key first, Key last) { return key >= first && key <= last; }
int offset(Key key, Key first) { return static_cast<int>(key) - static_cast<int>(first); }

// F1-F10 give 0x3B-0x44, with Shift 0x54-0x5D, Ctrl 0x5E-0x67, Alt 0x68-0x71;
// F11 and F12 came later and sit at 0x85/0x86, +2 for each modifier.
std::uint8_t functionscan(int n, Modifiers mod) {
  const int variant = mod.alt ? 3 : mod.ctrl ? 2 : mod.shift ? 1 : 0;
  if (n < 10) return static_cast<std::uint8_t>((variant == 0 ? 0x3B : 0x54 + (variant - 1) * 10) + n);
  return static_cast<std::uint8_t>(0x85 + (n - 10) + variant * 2);
}

Press stroke(std::uint8_t ascii, std::uint8_t scan) { return {Action::keystroke, {ascii, scan}}; }
Press text(std::uint8_t scan) { return {Action::text, {0, scan}}; }

// DOM KeyboardEvent.code names of the keys outside the runs KeyA-KeyZ,
// Digit0-Digit9 and F1-F12.
struct Named {
  const char* code;
  Key key;
};
constexpr Named domnames[] = {
    {"Home", Key::home},         {"ArrowUp", Key::up},          {"PageUp", Key::pageup},
    {"ArrowLeft", Key::left},    {"ArrowRight", Key::right},    {"End", Key::end},
    {"ArrowDown", Key::down},    {"PageDown", Key::pagedown},   {"Insert", Key::insert},
    {"Delete", Key::del},        {"Enter", Key::enter},         {"NumpadEnter", Key::numpadenter},
    {"Escape", Key::escape},     {"Backspace", Key::backspace}, {"Tab", Key::tab},
    {"Space", Key::space},       {"ShiftLeft", Key::shift},     {"ShiftRight", Key::shift},
    {"ControlLeft", Key::ctrl},  {"ControlRight", Key::ctrl},   {"AltLeft", Key::alt},
    {"AltRight", Key::altgr},    {"MetaLeft", Key::meta},       {"MetaRight", Key::meta},
    {"OSLeft", Key::meta},       {"OSRight", Key::meta},        {"CapsLock", Key::capslock},
    {"NumLock", Key::numlock},   {"ScrollLock", Key::scrolllock}, {"ContextMenu", Key::menu},
    {"PrintScreen", Key::printscreen}, {"Pause", Key::pause},
};

// The number after `prefix` in `code` when it is exactly prefix + 1-2 digits; -1 otherwise.
int numbered(const char* code, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (std::strncmp(code, prefix, n) != 0) return -1;
  const char* digits = code + n;
  const std::size_t len = std::strlen(digits);
  if (len < 1 || len > 2 || digits[0] < '0' || digits[0] > '9' || (len == 2 && (digits[1] < '0' || digits[1] > '9')))
    return -1;
  return len == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + digits[1] - '0';
}

}  // namespace

Press keydown(Key key, Modifiers mod) {
  if (key == Key::f11 || (mod.alt && (key == Key::enter || key == Key::numpadenter))) return {Action::fullscreen, {}};
  if ((mod.ctrl && (key == Key::c || key == Key::pause)) || key == Key::cancel) return {Action::brk, {}};

  if (within(key, Key::f1, Key::f12)) return stroke(0, functionscan(offset(key, Key::f1), mod));
  for (const Extended& e : editing)
    if (e.key == key) return stroke(0, mod.ctrl ? e.ctrl : e.plain);

  switch (key) {
    case Key::enter:
    case Key::numpadenter: return stroke(mod.ctrl ? 10 : 13, enterscan);
    case Key::escape: return stroke(27, escapescan);
    case Key::backspace: return stroke(mod.ctrl ? 127 : 8, backspacescan);
    case Key::tab: return stroke(9, tabscan);
    case Key::space: return text(spacescan);
    // Modifiers and lock keys alone put nothing in the buffer.
    case Key::shift: case Key::ctrl: case Key::alt: case Key::altgr: case Key::meta: case Key::capslock:
    case Key::numlock: case Key::scrolllock: case Key::menu: case Key::printscreen: case Key::pause:
      return {};
    default: break;
  }

  if (within(key, Key::a, Key::z)) {
    const int letter = offset(key, Key::a);
    if (mod.alt) return stroke(0, letterscan[letter]);
    if (mod.ctrl) return stroke(static_cast<std::uint8_t>(letter + 1), letterscan[letter]);
    return text(letterscan[letter]);
  }
  if (within(key, Key::digit1, Key::digit0)) {
    const int place = offset(key, Key::digit1);  // 0 for 1 ... 9 for 0
    // Alt+1 to Alt+0 are 0x78-0x81.
    if (mod.alt) return stroke(0, static_cast<std::uint8_t>(0x78 + place));
    return text(digitscan[place]);
  }
  // Any other key that types a character does so through its text.
  return text(0);
}

Key domkey(const char* code) {
  if (const int n = numbered(code, "F"); n >= 1 && n <= 12) return shifted(Key::f1, n - 1);
  if (const int n = numbered(code, "Digit"); n >= 0 && n <= 9) return n == 0 ? Key::digit0 : shifted(Key::digit1, n - 1);
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
    return shifted(Key::a, code[3] - 'A');
  for (const Named& named : domnames)
    if (std::strcmp(named.code, code) == 0) return named.key;
  return Key::other;
}

std::uint8_t bytefor(unsigned codepoint) {
  if (codepoint < 0x80 || (codepoint >= 0xA0 && codepoint <= 0xFF)) return static_cast<std::uint8_t>(codepoint);
  return '?';
}

std::uint8_t textbyte(const char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  if (s[0] < 0x80) return s[0];
  // Latin-1 takes two UTF-8 bytes; anything longer is '?' whatever it is.
  if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) return bytefor((s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu));
  return '?';
}

}  // namespace platform::keymap
