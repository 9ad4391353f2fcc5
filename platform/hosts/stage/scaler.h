// The 640x480 screen drawn into a window of any size: the largest whole-number
// scale that fits, centred, black around it, every pixel a sharp square.
#pragma once

#include <array>
#include <cstdint>

#include "platform/span.h"

namespace platform {

struct Viewport {
  int scale = 1;
  int x = 0, y = 0;  // top-left corner of the picture in the window; may be < 0 when it is smaller
};

// A box of window pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// A window's 32-bit pixels: `pitch` pixels from one row to the next.
struct Surface {
  std::uint32_t* pixels;
  int pitch, width, height;
};

// The display's 16 colours in the window's pixel format (palette::pixels).
using Colours = std::array<std::uint32_t, 16>;

Viewport fitscreen(int windowwidth, int windowheight);

// Draws `rows` of the 640x480 indices into the window, each index looked up
// in `colours`; returns the rows' box in the window, clipped to it.
Rect drawrows(const std::uint8_t* indices, Span rows, const Colours& colours, const Surface& window,
              const Viewport& view);

// Fills the window outside the picture with `fill`.
void drawborder(std::uint32_t fill, const Surface& window, const Viewport& view);

}  // namespace platform
