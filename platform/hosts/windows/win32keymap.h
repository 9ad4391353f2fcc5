// Windows' virtual-key codes and WM_CHAR text onto the PC key table.
// Written against the code values themselves, not <windows.h>, so that the
// map is built and tested on every host.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/hosts/stage/keymap.h"

namespace platform::keymap {

// The key a WM_KEYDOWN names: its virtual-key code and the lParam bit 24
// that tells the keys of the enhanced keyboard apart (keypad Enter).
Key win32key(unsigned virtualkey, bool extended);

// The ASCII byte for one UTF-16 code unit of WM_CHAR, as textbyte does for
// UTF-8: nothing for the second half of a surrogate pair, whose first half
// already gave its '?'.
std::optional<std::uint8_t> charbyte(unsigned codeunit);

}  // namespace platform::keymap
