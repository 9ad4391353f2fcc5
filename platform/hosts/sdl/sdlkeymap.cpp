// SDL's scancodes onto the PC key table.
#include "platform/hosts/sdl/sdlkeymap.h"

#include <SDL.h>

namespace platform::keymap {
namespace {

struct Named {
  SDL_Scancode scancode;
  Key key;
};
// The keys outside SDL's runs A-Z, 1-0, F1-F12.
constexpr Named sdlnames[] = {
    {SDL_SCANCODE_HOME, Key::home},         {SDL_SCANCODE_UP, Key::up},
    {SDL_SCANCODE_PAGEUP, Key::pageup},     {SDL_SCANCODE_LEFT, Key::left},
    {SDL_SCANCODE_RIGHT, Key::right},       {SDL_SCANCODE_END, Key::end},
    {SDL_SCANCODE_DOWN, Key::down},         {SDL_SCANCODE_PAGEDOWN, Key::pagedown},
    {SDL_SCANCODE_INSERT, Key::insert},     {SDL_SCANCODE_DELETE, Key::del},
    {SDL_SCANCODE_RETURN, Key::enter},      {SDL_SCANCODE_KP_ENTER, Key::numpadenter},
    {SDL_SCANCODE_ESCAPE, Key::escape},     {SDL_SCANCODE_BACKSPACE, Key::backspace},
    {SDL_SCANCODE_TAB, Key::tab},           {SDL_SCANCODE_SPACE, Key::space},
    {SDL_SCANCODE_LSHIFT, Key::shift},      {SDL_SCANCODE_RSHIFT, Key::shift},
    {SDL_SCANCODE_LCTRL, Key::ctrl},        {SDL_SCANCODE_RCTRL, Key::ctrl},
    {SDL_SCANCODE_LALT, Key::alt},          {SDL_SCANCODE_RALT, Key::alt},
    {SDL_SCANCODE_MODE, Key::altgr},        {SDL_SCANCODE_LGUI, Key::meta},
    {SDL_SCANCODE_RGUI, Key::meta},         {SDL_SCANCODE_CAPSLOCK, Key::capslock},
    {SDL_SCANCODE_NUMLOCKCLEAR, Key::numlock}, {SDL_SCANCODE_SCROLLLOCK, Key::scrolllock},
    {SDL_SCANCODE_APPLICATION, Key::menu},  {SDL_SCANCODE_PRINTSCREEN, Key::printscreen},
    {SDL_SCANCODE_PAUSE, Key::pause},       {SDL_SCANCODE_CANCEL, Key::cancel},
};

// The three runs are mapped by offset, the rest by a linear search of sdlnames. SDL_SCANCODE_C,
// for example, is 2 past A and gives shifted(Key::a, 2). A scancode in neither, such as a keypad
// digit or F13, comes out as Key::other.
Key sdlkey(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return shifted(Key::a, sc - SDL_SCANCODE_A);
  // SDL numbers the digit row as the keys lie, 1 to 9 and then 0, so 0 ends the run with offset 9
  // from Key::digit1.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return shifted(Key::digit1, sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return shifted(Key::f1, sc - SDL_SCANCODE_F1);
  for (const Named& named : sdlnames)
    if (named.scancode == sc) return named.key;
  return Key::other;
}

}  // namespace

// Goes by scancode, the key's place on the board, so the keyboard layout plays no part here. Each
// KMOD mask covers the left and right key alike. The call inside is the overload taking a Key and
// the shift, ctrl and alt flags in that order: Ctrl+C passes {false, true, false}.
Press keydown(const SDL_Keysym& key) {
  return keydown(sdlkey(key.scancode),
                 {(key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_CTRL) != 0, (key.mod & KMOD_ALT) != 0});
}

}  // namespace platform::keymap
