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

// The text screen over the same 4:3 tube as the 640x480 graphics, as the
// monitor showed it when the screen went from graphics to text: the 720x400
// dots in a viewport of 640s x 480s pixels at whole-number scale s.
// - Across, 80 cells fill 640s pixels, 8s a cell. The glyph's eight dots keep
//   the whole-number scale s, so their edges stay sharp, and the cell's ninth
//   dot is the one left out: the VGA fills it with the background for every
//   glyph we draw (only the line-drawing codes 0xC0-0xDF repeat their eighth
//   dot there), so all it loses is one of the cursor's nine dots.
// - Down, 400 lines fill 480s rows, 1.2 s rows a line: viewport row y shows
//   line y * 400 / (480 s), so each line is repeated the same number of times
//   or one more, spread evenly down the screen (at scale 1 every fifth line
//   is shown twice, at scale 5 each one six times).
// The line shown on viewport row y, and the dot of its line in column x
// (0 <= y < 480 s, 0 <= x < 640 s).
int lineat(int y, int scale);
int dotat(int x, int scale);
// The text screen's dots as the 640x480 picture they show as at scale 1, for
// what saves or records the screen.
void at640x480(const std::uint8_t* dots, std::uint8_t* screen);
}
