// Draws the project's own sample picture, a framed candle over the words
// "IN MEMORIAM" in block letters, in the manner of ANSI art: 8x8 cells of
// solid colour and shade patterns in the 16 standard colours. Writes it as a
// picture file, and optionally the program's icon, the candle cut out of it.
//
//   drawsample OUTPUT [ICON.png]
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdint>
#include <iostream>
#include <vector>

#include "io/failure.h"
#include "io/outputfile.h"
#include "platform/vga.h"
#include "tools/read/convert.h"
#include "tools/picture/pcx.h"
#include "tools/picture/png.h"

namespace {

constexpr int W = 640, H = 480;
constexpr int iconsize = 128;
enum : std::uint8_t {
  black = 0, blue = 1, cyan = 3, red = 4, brown = 6, lightgrey = 7, darkgrey = 8,
  lightcyan = 11, lightred = 12, yellow = 14, white = 15,
};

struct Canvas {
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(W * H, black);
  void set(int x, int y, std::uint8_t c) {
    if (x >= 0 && x < W && y >= 0 && y < H) px[y * W + x] = c;
  }
  void box(int x0, int y0, int x1, int y1, std::uint8_t c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, c);
  }
};

// The 4x4 ordered-dither threshold (Bayer): density d (0-16) of colour `fg`
// over what is there, like the shade characters of ANSI art.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
bool shade(int x, int y, int density) { return bayer[(y / 2) % 4][(x / 2) % 4] < density; }

void background(Canvas& c) {
  // A night sky fading from blue into black towards the bottom.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (shade(x, y, 9 - y * 12 / H)) c.set(x, y, blue);
  // A few stars, placed by a fixed little generator so the picture never changes.
  std::uint32_t seed = 0x2A17u;
  for (int i = 0; i < 70; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = 40 + static_cast<int>(seed >> 8) % 560;
    seed = seed * 1103515245u + 12345u;
    const int y = 28 + static_cast<int>(seed >> 8) % 250;
    c.set(x, y, (i % 5 == 0) ? white : lightgrey);
    if (i % 9 == 0) c.set(x + 1, y, darkgrey), c.set(x - 1, y, darkgrey);
  }
}

void frame(Canvas& c) {
  // A double frame: light grey outside, dark grey inside, with brown corners.
  const int x0 = 16, y0 = 12, x1 = 623, y1 = 447;
  auto ring = [&](int inset, int thickness, std::uint8_t colour) {
    c.box(x0 + inset, y0 + inset, x1 - inset, y0 + inset + thickness - 1, colour);
    c.box(x0 + inset, y1 - inset - thickness + 1, x1 - inset, y1 - inset, colour);
    c.box(x0 + inset, y0 + inset, x0 + inset + thickness - 1, y1 - inset, colour);
    c.box(x1 - inset - thickness + 1, y0 + inset, x1 - inset, y1 - inset, colour);
  };
  ring(0, 4, lightgrey);
  ring(8, 2, darkgrey);
  for (int cx : {x0, x1 - 15})
    for (int cy : {y0, y1 - 15}) {
      c.box(cx, cy, cx + 15, cy + 15, brown);
      c.box(cx + 4, cy + 4, cx + 11, cy + 11, yellow);
      c.box(cx + 6, cy + 6, cx + 9, cy + 9, brown);
    }
}

constexpr int candlex = 320;  // centre line

void glow(Canvas& c) {
  // A halo of warm shades around the flame, thinning with the distance.
  const int fy = 110;
  for (int y = fy - 100; y <= fy + 100; ++y)
    for (int x = candlex - 130; x <= candlex + 130; ++x) {
      const double d = std::hypot((x - candlex) / 1.3, y - fy);
      const int density = d < 40 ? 14 : static_cast<int>(12 - (d - 40) / 5);
      if (density > 0 && shade(x, y, density)) c.set(x, y, d < 65 ? red : brown);
    }
}

void candle(Canvas& c) {
  // The flame: a teardrop, red outside, yellow inside, a white core.
  const int top = 62, bottom = 152;
  for (int y = top; y <= bottom; ++y) {
    const double t = static_cast<double>(y - top) / (bottom - top);  // 0 at the tip
    const double half = 26 * std::sin(std::min(1.0, t * 1.15) * 3.14159265 * 0.62) * (t < 0.85 ? 1.0 : (1.0 - t) / 0.15 * 0.6 + 0.4);
    for (int x = candlex - static_cast<int>(half); x <= candlex + static_cast<int>(half); ++x) {
      const double r = std::abs(x - candlex) / std::max(half, 1.0);
      std::uint8_t colour = r > 0.72 ? red : r > 0.5 ? lightred : yellow;
      if (r < 0.3 && t > 0.45 && t < 0.9) colour = white;
      c.set(x, y, colour);
    }
  }
  // The wick, dark in the flame's foot.
  c.box(candlex - 1, 140, candlex + 1, 162, darkgrey);
  // The candle: white with light grey shading to the right, a dark edge.
  const int left = candlex - 28, right = candlex + 27, ctop = 160, cbottom = 300;
  for (int y = ctop; y <= cbottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int across = x - left;
      std::uint8_t colour = white;
      if (across > 40) colour = shade(x, y, 8) ? lightgrey : white;
      if (across > 48) colour = lightgrey;
      if (across < 3 || across > 53) colour = darkgrey;
      c.set(x, y, colour);
    }
  // Wax run down the front.
  for (int y = ctop; y < ctop + 48; ++y) c.box(left + 12, y, left + 17, y, y < ctop + 40 ? white : lightgrey);
  c.box(left, ctop, right, ctop + 2, lightgrey);
  // The holder: a brown dish with a yellow rim.
  for (int y = 300; y <= 320; ++y) {
    const int half = 70 - std::abs(y - 306) * 2;
    c.box(candlex - half, y, candlex + half, y, y == 300 ? yellow : y < 304 ? brown : y > 316 ? darkgrey : brown);
  }
  c.box(candlex - 60, 301, candlex + 60, 302, yellow);
}

// Block letters five cells wide and seven high, a cell being 8x8 pixels.
const char* letter(char ch) {
  switch (ch) {
    case 'I': return "#####..#....#....#....#....#..#####";
    case 'N': return "#...###..##.#.##..###...##...##...#";
    case 'M': return "#...###.###.#.##...##...##...##...#";
    case 'E': return "######....####.#....#....#....#####";
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'A': return ".###.#...##...#######...##...##...#";
    default: return "...................................";
  }
}

void words(Canvas& c, const char* text, int y0) {
  int count = 0;
  for (const char* p = text; *p; ++p) ++count;
  const int cell = 8, advance = 6 * cell;
  const int x0 = (W - (count * advance - cell)) / 2;
  // Rows of the letters run from white through light cyan and cyan to blue,
  // as the logos of the art packs did; each block casts a dark grey shadow.
  constexpr std::uint8_t rowcolour[7] = {white, lightcyan, lightcyan, cyan, cyan, blue, blue};
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < count; ++i) {
      const char* bits = letter(text[i]);
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k) {
          if (bits[r * 5 + k] != '#') continue;
          const int x = x0 + i * advance + k * cell, y = y0 + r * cell;
          if (pass == 0)
            c.box(x + 2, y + 2, x + cell + 1, y + cell + 1, darkgrey);
          else
            c.box(x, y, x + cell - 1, y + cell - 1, rowcolour[r]);
        }
    }
}

// The icon: 256x256 pixels around the flame, each 2x2 block the nearest of
// the 16 colours to its mean (the shades step in 2x2 blocks, so they survive).
std::vector<std::uint8_t> icon(const Canvas& c) {
  constexpr int x0 = candlex - 128, y0 = 20;
  std::vector<std::uint8_t> out(iconsize * iconsize);
  for (int y = 0; y < iconsize; ++y)
    for (int x = 0; x < iconsize; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const auto& colour = platform::vga::palette[c.px[(y0 + 2 * y + dy) * W + x0 + 2 * x + dx]];
          r += colour.r, g += colour.g, b += colour.b;
        }
      out[y * iconsize + x] = static_cast<std::uint8_t>(tools::nearestcolour(
          static_cast<std::uint8_t>(r / 4), static_cast<std::uint8_t>(g / 4), static_cast<std::uint8_t>(b / 4)));
    }
  return out;
}

bool write(const char* path, const std::function<bool(std::FILE*, std::string&)>& body) {
  std::string why;
  if (io::writeoutput(path, body, why)) return true;
  std::cerr << "drawsample: " << path << ": " << why << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: drawsample OUTPUT [ICON.png]\n";
    return 2;
  }
  Canvas c;
  background(c);
  glow(c);
  candle(c);
  words(c, "IN MEMORIAM", 350);
  frame(c);
  const std::vector<std::uint8_t> file = tools::pcx::encode(c.px);
  const bool picture = write(argv[1], [&](std::FILE* out, std::string& why) {
    return std::fwrite(file.data(), 1, file.size(), out) == file.size() || io::failwith(why, std::strerror(errno));
  });
  if (!picture) return 1;
  if (argc == 2) return 0;
  const std::vector<std::uint8_t> pixels = icon(c);
  return write(argv[2], [&](std::FILE* out, std::string& why) {
           return tools::writepalettepng(out, pixels.data(), iconsize, iconsize, why);
         }) ? 0 : 1;
}
