#include "tools/windows/win32orientation.h"

#include <cstring>

namespace tools::win32 {

io::RgbaImage upright(const io::RgbaImage& image, int orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const int w = image.width, h = image.height;
  // 5 to 8 lie on their side: the upright picture is the stored one's height wide.
  const bool sideways = orientation >= 5;
  io::RgbaImage turned{sideways ? h : w, sideways ? w : h, std::vector<std::uint8_t>(image.rgba.size())};
  for (int y = 0; y < turned.height; ++y)
    for (int x = 0; x < turned.width; ++x) {
      // The stored pixel seen at (x, y), by what each orientation says of
      // where the stored first row and first column are to be seen.
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;                  // mirrored
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;  // upside down
        case 4: sy = h - 1 - y; break;                  // mirrored upside down
        case 5: sx = y, sy = x; break;                  // transposed
        case 6: sx = y, sy = h - 1 - x; break;          // turned a quarter clockwise to be seen
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;  // transversed
        case 8: sx = w - 1 - y, sy = x; break;          // turned a quarter anticlockwise to be seen
      }
      std::memcpy(&turned.rgba[(static_cast<std::size_t>(y) * turned.width + x) * 4],
                  &image.rgba[(static_cast<std::size_t>(sy) * w + sx) * 4], 4);
    }
  return turned;
}

}  // namespace tools::win32
