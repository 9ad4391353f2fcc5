// SDL's key events onto the PC key table (keymap.h).
#pragma once

#include <SDL.h>

#include "platform/hosts/stage/keymap.h"

namespace platform::keymap {

// A key going down, by its scancode and SDL's modifier state.
Press keydown(const SDL_Keysym& key);

}  // namespace platform::keymap
