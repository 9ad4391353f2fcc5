// The name Print Screen gives a picture, the same on every desktop host.
#pragma once

#include <ctime>
#include <string>

namespace platform::screenshot {

// af-zirud-YYYYMMDD-HHMMSS.png for the local time `local` (null: the time
// could not be had, and the stamp is left out); `press` 2 and up (a second
// press within the same second) adds -2, -3, ... so no picture is replaced.
std::string filename(const std::tm* local, int press);

}  // namespace platform::screenshot
