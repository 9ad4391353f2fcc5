// Print Screen on Windows: the screen as shown, a 4-bit palette PNG encoded by
// the Windows Imaging Component, saved in the user's Pictures folder under
// the name the Linux host gives it (af-zirud-YYYYMMDD-HHMMSS.png, then -2,
// -3, ... for more presses within a second), never over a file that is there.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace platform::win32::screenshot {

// Saves the 640x480 colour indices, from any thread (it joins COM for the
// call); the line to show the user: where the
// picture went, or why it did not.
std::string save(const std::uint8_t* indices, int width, int height, std::time_t when);

}  // namespace platform::win32::screenshot
