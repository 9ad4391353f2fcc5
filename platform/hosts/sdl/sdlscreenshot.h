// Print Screen in the window: the screen as shown, saved as a PNG in the
// user's pictures folder. On a PC the key was never a keystroke (the BIOS took
// it for its own print-screen routine), so the show goes on either way.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/hosts/stage/screenshotname.h"

namespace platform::screenshot {

// Where pictures go: XDG_PICTURES_DIR from the user-dirs file
// ($XDG_CONFIG_HOME/user-dirs.dirs, by default ~/.config/user-dirs.dirs) with
// $HOME expanded, when that folder exists; else ~/Pictures if it exists; else
// the home folder.
std::string picturesfolder();

// af-zirud-YYYYMMDD-HHMMSS.png in local time; `press` 2 and up (a second
// press within the same second) adds -2, -3, ... so no picture is replaced.
std::string filename(std::time_t when, int press = 1);

// Saves the colour indices (width x height, as shown) in the pictures folder
// as a 4-bit palette PNG; the line to show the user: where it went, or why
// it did not.
std::string save(const std::uint8_t* indices, int width, int height, std::time_t when);

// Print Screen pressed: saves the screen now and says so on standard error.
void printscreen(const std::uint8_t* indices, int width, int height);

}  // namespace platform::screenshot
