#include "platform/hosts/windows/win32keymap.h"

namespace platform::keymap {
namespace {

// Virtual-key codes (WinUser.h): 'A'-'Z' and '0'-'9' are their ASCII codes,
// VK_F1-VK_F12 0x70-0x7B; the rest by name.
constexpr unsigned vkletterfirst = 'A', vkletterlast = 'Z';
constexpr unsigned vkdigit0 = '0', vkdigit1 = '1', vkdigit9 = '9';
constexpr unsigned vkf1 = 0x70, vkf12 = 0x7B;
constexpr unsigned vkreturn = 0x0D;

struct Named {
  unsigned vk;
  Key key;
};
constexpr Named win32names[] = {
    {0x24, Key::home},      {0x26, Key::up},        {0x21, Key::pageup},    {0x25, Key::left},
    {0x27, Key::right},     {0x23, Key::end},       {0x28, Key::down},      {0x22, Key::pagedown},
    {0x2D, Key::insert},    {0x2E, Key::del},       {0x1B, Key::escape},    {0x08, Key::backspace},
    {0x09, Key::tab},       {0x20, Key::space},     {0x10, Key::shift},     {0xA0, Key::shift},
    {0xA1, Key::shift},     {0x11, Key::ctrl},      {0xA2, Key::ctrl},      {0xA3, Key::ctrl},
    {0x12, Key::alt},       {0xA4, Key::alt},       {0xA5, Key::altgr},     {0x5B, Key::meta},
    {0x5C, Key::meta},      {0x14, Key::capslock},  {0x90, Key::numlock},   {0x91, Key::scrolllock},
    {0x5D, Key::menu},      {0x2C, Key::printscreen}, {0x13, Key::pause},   {0x03, Key::cancel},
};

// UTF-16 surrogates: a character outside the Basic Multilingual Plane comes
// as two WM_CHARs, 0xD800-0xDBFF then 0xDC00-0xDFFF.
constexpr unsigned lowsurrogate = 0xDC00, surrogateend = 0xE000;

}  // namespace

Key win32key(unsigned vk, bool extended) {
  if (vk >= vkletterfirst && vk <= vkletterlast) return shifted(Key::a, static_cast<int>(vk - vkletterfirst));
  if (vk >= vkdigit1 && vk <= vkdigit9) return shifted(Key::digit1, static_cast<int>(vk - vkdigit1));
  if (vk == vkdigit0) return Key::digit0;
  if (vk >= vkf1 && vk <= vkf12) return shifted(Key::f1, static_cast<int>(vk - vkf1));
  if (vk == vkreturn) return extended ? Key::numpadenter : Key::enter;
  for (const Named& named : win32names)
    if (named.vk == vk) return named.key;
  return Key::other;
}

std::optional<std::uint8_t> charbyte(unsigned unit) {
  if (unit >= lowsurrogate && unit < surrogateend) return std::nullopt;
  return bytefor(unit);  // a high surrogate too: its character is far beyond Latin-1
}

}  // namespace platform::keymap
