#pragma once
#include <cstdint>
#include "platform/clock.h"
#include "platform/console.h"
namespace platform::textmode {
// VGA mode 3 as the monitor shows it: 80x25 cells of 9x16 pixels.
constexpr int width = 720, height = 400, cellwidth = 9, cellheight = 16;
// Draws the console's cells as the VGA shows them `elapsed` ns after the text
// mode was set (the cursor's and blinking characters' phases count from that
// moment), into width*height colour indices 0-15, row-major.
void draw(const Console& console, nanoseconds elapsed, std::uint8_t* indices);
// The first time after `elapsed` at which draw's output can change (the next
// cursor or character-blink toggle).
nanoseconds nextchange(nanoseconds elapsed);
}
