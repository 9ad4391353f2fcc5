// The 640x480 screen drawn into a window of any size: the largest whole-number
// scale that fits, centred, black around it, every pixel a sharp square.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Viewport {
  int scale = 1;
  int x = 0, y = 0;  // top-left corner of the picture in the window; may be < 0 when it is smaller
};

Viewport fitscreen(int windowwidth, int windowheight);

// Draws rows [first, last] of the 640x480 indices into 32-bit window pixels,
// each index looked up in `colours`; the rows' rectangle in the window is
// returned through `rect` (x, y, w, h), clipped to the window.
void drawrows(const std::uint8_t* indices, int first, int last, const std::array<std::uint32_t, 16>& colours,
              std::uint32_t* pixels, int pitchpixels, int windowwidth, int windowheight, const Viewport& view,
              int rect[4]);

// Fills the window outside the picture with `fill`.
void drawborder(std::uint32_t fill, std::uint32_t* pixels, int pitchpixels, int windowwidth, int windowheight,
                const Viewport& view);

}  // namespace platform
