// Compares the show's screen (a 640x480 PNG from `af-zirud-picture render`)
// with the part of the ansilove program's PNG that the screen shows: its
// pixel rows from TOP down, its left 640 columns, black where it has none.
//   screencompare OURS.png THEIRS.png TOP
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/picture/png.h"
#include "tools/read/convert.h"

namespace {
bool load(const char* path, tools::Image& image) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  if (!in.is_open() || in.bad() || !tools::decodepng(bytes.data(), bytes.size(), image, why)) {
    std::cerr << path << ": " << (why.empty() ? "unreadable" : why) << "\n";
    return false;
  }
  return true;
}

std::string rgb(const std::uint8_t* p) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", p[0], p[1], p[2]);
  return text;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: screencompare OURS.png THEIRS.png TOP [CELLWIDTH]\n";
    return 2;
  }
  tools::Image ours, theirs;
  if (!load(argv[1], ours) || !load(argv[2], theirs)) return 2;
  const int top = std::stoi(argv[3]);
  // In 9-dot cells the screen shows each cell's first eight dots.
  const int cellwidth = argc == 5 ? std::stoi(argv[4]) : 8;
  if (ours.width != 640 || ours.height != 480) {
    std::cerr << argv[1] << ": " << ours.width << "x" << ours.height << ", not the 640x480 screen\n";
    return 1;
  }
  static const std::uint8_t black[4] = {0, 0, 0, 255};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::uint8_t* a = &ours.rgba[(static_cast<std::size_t>(y) * 640 + x) * 4];
      const int ty = y + top, tx = x / 8 * cellwidth + x % 8;
      const std::uint8_t* b = tx < theirs.width && ty < theirs.height
                                  ? &theirs.rgba[(static_cast<std::size_t>(ty) * theirs.width + tx) * 4]
                                  : black;
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
        std::cout << "first difference at screen pixel (" << x << ", " << y << "): ours " << rgb(a) << ", ansilove's "
                  << rgb(b) << " (its pixel row " << ty << " of " << theirs.height << ")\n";
        return 1;
      }
    }
  return 0;
}
