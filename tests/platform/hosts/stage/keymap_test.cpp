/*
 * Checks how key events become the keystrokes of a PC keyboard. keydown turns a key, given as an
 * SDL_Keysym or as a DOM code passed through domkey, into a Press whose action tells the host what
 * to do with it. For Action::text the press supplies the scan code and the character arrives
 * separately, reduced to one byte by textbyte. KeyText joins the two, so down has to be called
 * before the text that belongs to that press. dismisses looks at the same Press, together with the
 * repeat flag.
 */
#include "platform/hosts/sdl/sdlkeymap.h"
#include "platform/hosts/stage/keymap.h"
#include "platform/hosts/stage/keytext.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
using namespace platform::keymap;

SDL_Keysym key(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym k{};
  k.scancode = sc;
  k.sym = sym;
  k.mod = mod;
  return k;
}

// For Action::text the ascii expected is 0, since the press does not know its character yet; the
// text that follows brings it.
struct Expected {
  Action action;
  int ascii, scan;
};

void expectpress(const Press& p, const Expected& e, const char* name) {
  EXPECT_EQ(p.action, e.action) << name;
  // The other actions put nothing in the keyboard buffer, so the zeros the tables give as their
  // ascii and scan are placeholders and are not compared.
  if (e.action == Action::keystroke || e.action == Action::text) {
    EXPECT_EQ(p.key.ascii, e.ascii) << name;
    EXPECT_EQ(p.key.scan, e.scan) << name;
  }
}

TEST(Keymap, KeysBecomeWhatAPcKeyboardBuffers) {
  struct Case {
    const char* name;
    SDL_Keysym key;
    Expected expected;
  };
  // A Ctrl+letter gives the letter's place in the alphabet, so Ctrl+A is 1, but Ctrl+C becomes a
  // break instead of 3. Alt combinations and function keys have ascii 0 and are told apart by scan
  // code alone, which is why F1 changes from 0x3B to 0x54 with Shift.
  const Case cases[] = {
      {"a letter types text", key(SDL_SCANCODE_A, 'a'), {Action::text, 0, 0x1E}},
      {"Enter", key(SDL_SCANCODE_RETURN, SDLK_RETURN), {Action::keystroke, 13, 0x1C}},
      {"Escape", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {Action::keystroke, 27, 0x01}},
      {"F1", key(SDL_SCANCODE_F1, SDLK_F1), {Action::keystroke, 0, 0x3B}},
      {"Shift+F1", key(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), {Action::keystroke, 0, 0x54}},
      {"Alt+F10", key(SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT), {Action::keystroke, 0, 0x71}},
      {"F12", key(SDL_SCANCODE_F12, SDLK_F12), {Action::keystroke, 0, 0x86}},
      {"Up", key(SDL_SCANCODE_UP, SDLK_UP), {Action::keystroke, 0, 0x48}},
      {"Ctrl+Left", key(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), {Action::keystroke, 0, 0x73}},
      {"Delete", key(SDL_SCANCODE_DELETE, SDLK_DELETE), {Action::keystroke, 0, 0x53}},
      {"Alt+X", key(SDL_SCANCODE_X, 'x', KMOD_LALT), {Action::keystroke, 0, 0x2D}},
      {"Alt+1", key(SDL_SCANCODE_1, '1', KMOD_RALT), {Action::keystroke, 0, 0x78}},
      {"Alt+0", key(SDL_SCANCODE_0, '0', KMOD_LALT), {Action::keystroke, 0, 0x81}},
      {"0 types text", key(SDL_SCANCODE_0, '0'), {Action::text, 0, 0x0B}},
      {"Ctrl+A", key(SDL_SCANCODE_A, 'a', KMOD_LCTRL), {Action::keystroke, 1, 0x1E}},
      {"Ctrl+C is a break", key(SDL_SCANCODE_C, 'c', KMOD_RCTRL), {Action::brk, 0, 0}},
      {"Ctrl+Break", key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), {Action::brk, 0, 0}},
      {"F11 toggles full screen", key(SDL_SCANCODE_F11, SDLK_F11), {Action::fullscreen, 0, 0}},
      {"Alt+Enter toggles full screen", key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), {Action::fullscreen, 0, 0}},
      {"Shift alone", key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), {Action::none, 0, 0}},
      {"Ctrl alone", key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), {Action::none, 0, 0}},
      {"Alt alone", key(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), {Action::none, 0, 0}},
      {"Caps Lock", key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), {Action::none, 0, 0}},
      {"Num Lock", key(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR), {Action::none, 0, 0}},
      {"a key the PC lacks types its text", key(SDL_SCANCODE_KP_1, SDLK_KP_1), {Action::text, 0, 0}},
  };
  for (const Case& c : cases) expectpress(keydown(c.key), c.expected, c.name);
}

// The page's keys go through the same table, named by KeyboardEvent.code.
TEST(Keymap, DomKeysBecomeWhatAPcKeyboardBuffers) {
  struct Case {
    const char* code;
    Modifiers modifiers;
    Expected expected;
  };
  // The fields are in the order shift, ctrl, alt.
  const Modifiers none, shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true};
  // Modifiers can change the action as well as the codes: Pause does nothing alone but is a break
  // with Ctrl, and Enter turns from a keystroke into the full screen toggle with Alt. A name the
  // table does not know still comes out as Action::text with scan 0, so its character is not lost.
  const Case cases[] = {
      {"KeyA", none, {Action::text, 0, 0x1E}},
      {"KeyZ", shift, {Action::text, 0, 0x2C}},
      {"KeyA", ctrl, {Action::keystroke, 1, 0x1E}},
      {"KeyX", alt, {Action::keystroke, 0, 0x2D}},
      {"KeyC", ctrl, {Action::brk, 0, 0}},
      {"Pause", ctrl, {Action::brk, 0, 0}},
      {"Pause", none, {Action::none, 0, 0}},
      {"Digit1", none, {Action::text, 0, 0x02}},
      {"Digit0", alt, {Action::keystroke, 0, 0x81}},
      {"Space", none, {Action::text, 0, 0x39}},
      {"Enter", none, {Action::keystroke, 13, 0x1C}},
      {"NumpadEnter", ctrl, {Action::keystroke, 10, 0x1C}},
      {"Enter", alt, {Action::fullscreen, 0, 0}},
      {"Backspace", ctrl, {Action::keystroke, 127, 0x0E}},
      {"Tab", none, {Action::keystroke, 9, 0x0F}},
      {"Escape", none, {Action::keystroke, 27, 0x01}},
      {"ArrowUp", none, {Action::keystroke, 0, 0x48}},
      {"ArrowDown", ctrl, {Action::keystroke, 0, 0x91}},
      {"PageDown", none, {Action::keystroke, 0, 0x51}},
      {"F1", none, {Action::keystroke, 0, 0x3B}},
      {"F10", alt, {Action::keystroke, 0, 0x71}},
      {"F12", shift, {Action::keystroke, 0, 0x88}},
      {"F11", none, {Action::fullscreen, 0, 0}},
      {"ShiftLeft", shift, {Action::none, 0, 0}},
      {"ControlRight", ctrl, {Action::none, 0, 0}},
      {"AltRight", none, {Action::none, 0, 0}},
      {"MetaLeft", none, {Action::none, 0, 0}},
      {"CapsLock", none, {Action::none, 0, 0}},
      {"Minus", none, {Action::text, 0, 0}},
      {"Numpad7", none, {Action::text, 0, 0}},
      // Near misses of the numbered and lettered names are no such key.
      {"F13", none, {Action::text, 0, 0}},
      {"F0", none, {Action::text, 0, 0}},
      {"Digit10", none, {Action::text, 0, 0}},
      {"Keya", none, {Action::text, 0, 0}},
      {"KeyAB", none, {Action::text, 0, 0}},
      {"", none, {Action::text, 0, 0}},
  };
  for (const Case& c : cases) expectpress(keydown(domkey(c.code), c.modifiers), c.expected, c.code);
}

// Both hosts name the same physical key the same way.
TEST(Keymap, SdlAndDomNameTheSameKeys) {
  struct Case {
    SDL_Scancode sdl;
    const char* dom;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, "KeyA"},         {SDL_SCANCODE_Q, "KeyQ"},         {SDL_SCANCODE_Z, "KeyZ"},
      {SDL_SCANCODE_1, "Digit1"},       {SDL_SCANCODE_9, "Digit9"},       {SDL_SCANCODE_0, "Digit0"},
      {SDL_SCANCODE_F1, "F1"},          {SDL_SCANCODE_F9, "F9"},          {SDL_SCANCODE_F12, "F12"},
      {SDL_SCANCODE_HOME, "Home"},      {SDL_SCANCODE_INSERT, "Insert"},  {SDL_SCANCODE_RIGHT, "ArrowRight"},
      {SDL_SCANCODE_KP_ENTER, "NumpadEnter"}, {SDL_SCANCODE_BACKSPACE, "Backspace"},
      {SDL_SCANCODE_SPACE, "Space"},    {SDL_SCANCODE_PAUSE, "Pause"},
  };
  // At most one modifier is set in a variant; the conversion to SDL flags below relies on that.
  const Modifiers variants[] = {{}, {true, false, false}, {false, true, false}, {false, false, true}};
  for (const Case& c : cases)
    for (const Modifiers& m : variants) {
      // The chain takes the first modifier that is set, so a variant with both shift and ctrl
      // would reach SDL as shift alone and the two sides would be asked different questions.
      const Uint16 mod = m.shift ? KMOD_LSHIFT : m.ctrl ? KMOD_LCTRL : m.alt ? KMOD_LALT : KMOD_NONE;
      // The SDL key has sym 0, so the two sides agree only if keydown finds these keys by scan
      // code. Unlike expectpress, the checks below compare ascii and scan for every action, breaks
      // and toggles included.
      const Press sdl = keydown(key(c.sdl, 0, mod)), dom = keydown(domkey(c.dom), m);
      EXPECT_EQ(sdl.action, dom.action) << c.dom;
      EXPECT_EQ(sdl.key.ascii, dom.key.ascii) << c.dom;
      EXPECT_EQ(sdl.key.scan, dom.key.scan) << c.dom;
    }
}

TEST(Keymap, TextBecomesOneByte) {
  EXPECT_EQ(textbyte("a"), 'a');
  EXPECT_EQ(textbyte("~"), '~');
  // The two UTF-8 bytes carry the bits 0x03 and 0x29, and 0x03 * 64 + 0x29 = 0xE9.
  EXPECT_EQ(textbyte("\xC3\xA9"), 0xE9);      // é keeps its Latin-1 code
  // The code point is 0x20AC, too large for one byte, so a question mark stands in for it.
  EXPECT_EQ(textbyte("\xE2\x82\xAC"), '?');   // € has none
}
}  // namespace

TEST(KeyText, APressAndItsTextMakeOneKeystroke) {
  // The three presses differ in whether their text is wanted: letter waits for it, altletter is
  // already a complete keystroke, and shift makes no keystroke at all.
  const Press letter{Action::text, {0, 0x1E}};
  const Press altletter{Action::keystroke, {0, 0x1E}};
  const Press shift{Action::none, {}};
  struct Case {
    const char* name;
    Press press;
    std::optional<std::uint8_t> text;
    std::optional<int> ascii;  // the keystroke made, with the press's scan code
  };
  const Case cases[] = {
      {"a letter's text carries its press's scan code", letter, 'a', 'a'},
      {"the text of a press taken as a keystroke is none", altletter, 'a', std::nullopt},
      {"text that gives no byte is none", letter, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new KeyText for each case, because it remembers the last press and would carry it into the
    // next one.
    KeyText pairing;
    pairing.down(c.press);
    const auto key = pairing.text(c.text);
    ASSERT_EQ(key.has_value(), c.ascii.has_value()) << c.name;
    // The ASSERT above has ended the test if just one of the two holds a value, so c.ascii can be
    // dereferenced here.
    if (key) {
      EXPECT_EQ(key->ascii, *c.ascii) << c.name;
      EXPECT_EQ(key->scan, 0x1E) << c.name;
    }
  }
  // After a keystroke's text is dropped, the next text (typed without a
  // press, as an input method sends it) is a keystroke again.
  KeyText pairing;
  pairing.down(altletter);
  EXPECT_FALSE(pairing.text('a'));
  EXPECT_TRUE(pairing.text('b'));
  // A press that does nothing also drops the text after it, just as a keystroke does.
  pairing.down(shift);
  EXPECT_FALSE(pairing.text('B'));
}

TEST(KeyText, AFreshPressOfAPcKeyDismissesNotItsRepeat) {
  struct Case {
    Action action;
    bool repeat, dismisses;
  };
  // The full screen toggle and keys that do nothing never dismiss, even when fresh, so pressing
  // F11 or Shift leaves things as they are.
  const Case cases[] = {
      {Action::keystroke, false, true}, {Action::text, false, true},      {Action::brk, false, true},
      {Action::keystroke, true, false}, {Action::text, true, false},      {Action::fullscreen, false, false},
      {Action::none, false, false},
  };
  // The key is left empty: the answer has to come from the action and the repeat flag alone.
  for (const Case& c : cases)
    EXPECT_EQ(dismisses({c.action, {}}, c.repeat), c.dismisses)
        << static_cast<int>(c.action) << (c.repeat ? " repeated" : "");
}
