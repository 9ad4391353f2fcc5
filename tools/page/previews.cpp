/*
 * Draws two kinds of picture as one colour index a pixel, then has both encoded as a PNG with the
 * display's palette. The preview copies a finished screen into the middle of a larger black
 * canvas; the icon is painted from a short list of rectangles. Both start from an all-black
 * buffer, so whatever is not drawn over stays black.
 */
#include "tools/page/previews.h"

#include "io/failure.h"
#include "io/png.h"
#include "platform/hosts/stage/palette.h"
#include "platform/vga.h"

namespace tools::page {
namespace {

// The display's colour indices the pictures use.
constexpr std::uint8_t black = 0, blue = 1, white = 15;

bool encode(const std::vector<std::uint8_t>& indices, int width, int height, std::string& png, std::string& why) {
  return io::encodepalettepng(indices.data(), width, height, platform::palette::rgb(), png, why);
}

}  // namespace

bool linkpreview(const std::vector<std::uint8_t>& screen, std::string& png, std::string& why) {
  constexpr int width = platform::vga::width, height = platform::vga::height;
  // The copy below indexes the screen unchecked, so its size must match exactly.
  if (screen.size() != static_cast<std::size_t>(width) * height) return io::failwith(why, "the screen is not 640x480");
  constexpr int scale = previewwidth / width < previewheight / height ? previewwidth / width : previewheight / height;
  static_assert(scale >= 1, "the screen fits the preview");
  // At scale 1 this leaves 280 columns on each side and 75 rows above and below.
  constexpr int left = (previewwidth - width * scale) / 2, top = (previewheight - height * scale) / 2;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(previewwidth) * previewheight, black);
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x)
      indices[static_cast<std::size_t>(top + y) * previewwidth + left + x] = screen[(y / scale) * width + x / scale];
  return encode(indices, previewwidth, previewheight, png, why);
}

bool touchicon(int size, std::string& png, std::string& why) {
  // favicon.svg's rectangles on its 16x16 grid, in sixteenths of the icon,
  // each drawn over the ones before it.
  struct Box {
    double x, y, w, h;
    std::uint8_t colour;
  };
  // Order matters: black covers the lower two units of the blue, and white then lies on the black.
  constexpr Box boxes[] = {{1, 2, 14, 11, blue}, {1, 11, 14, 2, black}, {3, 11.5, 10, 1, white}};
  const double unit = size / 16.0;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(size) * size, black);
  for (const Box& box : boxes) {
    // Both edges are rounded, not the width, so boxes that share an edge on the grid share it in
    // pixels. At size 180 a unit is 11.25, and the blue box runs from column 11 up to, not
    // including, 169.
    const int x0 = static_cast<int>(box.x * unit + 0.5), x1 = static_cast<int>((box.x + box.w) * unit + 0.5);
    const int y0 = static_cast<int>(box.y * unit + 0.5), y1 = static_cast<int>((box.y + box.h) * unit + 0.5);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) indices[static_cast<std::size_t>(y) * size + x] = box.colour;
  }
  return encode(indices, size, size, png, why);
}

}  // namespace tools::page
