// The Windows host's key map: virtual keys and WM_CHAR onto the PC table.
#include "platform/hosts/windows/win32keymap.h"

#include <gtest/gtest.h>

namespace {
using namespace platform::keymap;

// The extended flag matters where one virtual key serves two physical keys: 0x0D is the main Enter
// without it and the keypad's with it. Up gives the same key either way, so keypad 8 without Num
// Lock works as an arrow.
TEST(KeymapWin32, VirtualKeysNameThePcKeys) {
  struct Case {
    const char* name;
    unsigned vk;
    bool extended;
    Key key;
  };
  const Case cases[] = {
      {"A", 'A', false, Key::a},           {"Z", 'Z', false, Key::z},
      {"1", '1', false, Key::digit1},      {"9", '9', false, Key::digit9},
      {"0 after 9, as on the keyboard", '0', false, Key::digit0},
      {"F1", 0x70, false, Key::f1},        {"F11", 0x7A, false, Key::f11},
      {"F12", 0x7B, false, Key::f12},      {"F13 is no PC key", 0x7C, false, Key::other},
      {"Enter", 0x0D, false, Key::enter},  {"keypad Enter", 0x0D, true, Key::numpadenter},
      {"Escape", 0x1B, false, Key::escape}, {"Up", 0x26, true, Key::up},
      {"keypad 8 without Num Lock is Up", 0x26, false, Key::up},
      {"Delete", 0x2E, true, Key::del},    {"Shift", 0x10, false, Key::shift},
      {"right Alt", 0xA5, true, Key::altgr}, {"Pause", 0x13, false, Key::pause},
      {"Ctrl+Break", 0x03, true, Key::cancel}, {"Print Screen", 0x2C, true, Key::printscreen},
      {"keypad 5 types through its text", 0x65, false, Key::other},
      {"a comma types through its text", 0xBC, false, Key::other},
  };
  for (const Case& c : cases) EXPECT_EQ(win32key(c.vk, c.extended), c.key) << c.name;
}

// Chains win32key into the shared table. The second of the three flags is Ctrl and the third Alt,
// so keypad Enter with Alt toggles full screen, and Ctrl+C breaks as Ctrl+Break does.
TEST(KeymapWin32, KeysThroughTheTableGiveWhatAPcBuffers) {
  EXPECT_EQ(keydown(win32key(0x7A, false), {}).action, Action::fullscreen);
  EXPECT_EQ(keydown(win32key(0x0D, true), {false, false, true}).action, Action::fullscreen);
  EXPECT_EQ(keydown(win32key(0x03, true), {false, true, false}).action, Action::brk);
  EXPECT_EQ(keydown(win32key('C', false), {false, true, false}).action, Action::brk);
  const Press altx = keydown(win32key('X', false), {false, false, true});
  EXPECT_EQ(altx.action, Action::keystroke);
  // Alt+X has no character, so the byte is 0 and only the scan code tells the program which key it
  // was.
  EXPECT_EQ(altx.key.scan, 0x2D);
  EXPECT_EQ(altx.key.ascii, 0);
}

// A character beyond 16 bits arrives as two units. The first half gives the '?' and the second
// gives nothing, so one typed character never becomes two bytes.
TEST(KeymapWin32, CharactersBecomeBytes) {
  struct Case {
    const char* name;
    unsigned unit;
    std::optional<std::uint8_t> byte;
  };
  const Case cases[] = {
      {"ASCII", 'q', 'q'},
      {"a control character", 0x1B, 0x1B},
      {"Latin-1 keeps its code", 0xE9, 0xE9},
      {"C1 controls are no text", 0x85, '?'},
      {"beyond Latin-1", 0x20AC, '?'},
      {"first half of a pair", 0xD83D, '?'},
      {"second half of a pair", 0xDE00, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(charbyte(c.unit), c.byte) << c.name;
}

}  // namespace
