/*
 * Places the VGA picture in a window and paints it there, enlarged by a whole number. fitscreen
 * makes the Viewport that drawrows and drawborder both take; given the same one, the picture and
 * the border meet without overlapping. Both clip to the Surface before they write to its pixels.
 */
#include "platform/hosts/stage/scaler.h"

#include <algorithm>

#include "platform/vga.h"

namespace platform {

Viewport fitscreen(int windowwidth, int windowheight) {
  Viewport view;
  // The tighter axis decides: 1920x1080 gives min(3, 2) = 2, a 1280x960 picture at x 320, y 60. In
  // a window smaller than the picture the scale stays 1 and the offset turns negative, which crops
  // both sides.
  view.scale = std::max(1, std::min(windowwidth / vga::width, windowheight / vga::height));
  view.x = (windowwidth - vga::width * view.scale) / 2;
  view.y = (windowheight - vga::height * view.scale) / 2;
  return view;
}

Rect drawrows(const std::uint8_t* indices, Span rows, const Colours& colours, const Surface& window,
              const Viewport& view) {
  const int s = view.scale, pitchpixels = window.pitch;
  std::uint32_t* const pixels = window.pixels;
  const int x0 = std::max(0, view.x), x1 = std::min(window.width, view.x + vga::width * s);
  const int y0 = std::max(0, view.y + rows.first * s), y1 = std::min(window.height, view.y + (rows.last + 1) * s);
  for (int wy = y0; wy < y1; ++wy) {
    const std::uint8_t* row = indices + static_cast<std::size_t>((wy - view.y) / s) * vga::width;
    std::uint32_t* out = pixels + static_cast<std::size_t>(wy) * pitchpixels;
    // The first row drawn is expanded from the indices even in mid-repeat, since the window row
    // above it was not drawn by this call.
    if (wy > y0 && (wy - view.y) % s != 0) {  // a repeat of the window row above
      std::copy(out - pitchpixels + x0, out - pitchpixels + x1, out + x0);
      continue;
    }
    // A division per window pixel would cost more than the rest of a present.
    int sx = (x0 - view.x) / s, repeat = (x0 - view.x) % s;
    for (int wx = x0; wx < x1; ++wx) {
      out[wx] = colours[row[sx] & 0x0F];
      // At scale 2, starting on the picture's left edge, sx runs 0, 0, 1, 1.
      if (++repeat == s) repeat = 0, ++sx;
    }
  }
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void drawborder(std::uint32_t fill, const Surface& window, const Viewport& view) {
  const int windowwidth = window.width, windowheight = window.height;
  const int x0 = std::max(0, view.x), x1 = std::min(windowwidth, view.x + vga::width * view.scale);
  const int y0 = std::max(0, view.y), y1 = std::min(windowheight, view.y + vga::height * view.scale);
  for (int wy = 0; wy < windowheight; ++wy) {
    std::uint32_t* out = window.pixels + static_cast<std::size_t>(wy) * window.pitch;
    if (wy < y0 || wy >= y1) {
      std::fill(out, out + windowwidth, fill);
    } else {
      std::fill(out, out + x0, fill);
      std::fill(out + x1, out + windowwidth, fill);
    }
  }
}

}  // namespace platform
