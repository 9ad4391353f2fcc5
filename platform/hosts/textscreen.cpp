#include "platform/hosts/textscreen.h"

#include <algorithm>

#include "platform/textmode.h"
#include "platform/vga.h"

namespace platform::textscreen {
namespace {
constexpr int glyphdots = 8;  // the dots of a cell that are shown
}  // namespace

int lineat(int y, int scale) { return y * textmode::height / (vga::height * scale); }

int dotat(int x, int scale) {
  const int cellpixels = glyphdots * scale;
  return x / cellpixels * textmode::cellwidth + x % cellpixels / scale;
}

void drawlines(const std::uint8_t* dots, int first, int last, const std::array<std::uint32_t, 16>& colours,
               std::uint32_t* pixels, int pitchpixels, int windowwidth, int windowheight, const Viewport& view,
               int rect[4]) {
  const int s = view.scale;
  // The viewport rows that show lines first to last: the first row whose line
  // is `first`, up to the first row whose line is past `last`.
  const int rowsper = vga::height * s;  // rows per textmode::height lines
  auto firstrow = [&](int line) { return (line * rowsper + textmode::height - 1) / textmode::height; };
  const int x0 = std::max(0, view.x), x1 = std::min(windowwidth, view.x + vga::width * s);
  const int y0 = std::max(0, view.y + firstrow(first)), y1 = std::min(windowheight, view.y + firstrow(last + 1));
  rect[0] = x0, rect[1] = y0, rect[2] = std::max(0, x1 - x0), rect[3] = std::max(0, y1 - y0);
  int previous = -1;
  for (int wy = y0; wy < y1; ++wy) {
    const int line = lineat(wy - view.y, s);
    std::uint32_t* out = pixels + static_cast<std::size_t>(wy) * pitchpixels;
    if (line == previous) {  // a repeat of the window row above
      std::copy(out - pitchpixels + x0, out - pitchpixels + x1, out + x0);
      continue;
    }
    previous = line;
    const std::uint8_t* row = dots + static_cast<std::size_t>(line) * textmode::width;
    for (int wx = x0; wx < x1; ++wx) out[wx] = colours[row[dotat(wx - view.x, s)] & 0x0F];
  }
}

Screen::Screen() : shown_(textmode::width * textmode::height), drawn_(shown_.size()) {}

Screen::Lines Screen::update(const Console& console, nanoseconds elapsed) {
  textmode::draw(console, elapsed, drawn_.data());
  Lines changed;
  if (!drawnbefore_) {
    changed = {0, textmode::height - 1};
  } else {
    for (int line = 0; line < textmode::height; ++line) {
      const auto at = static_cast<std::ptrdiff_t>(line) * textmode::width;
      if (!std::equal(drawn_.begin() + at, drawn_.begin() + at + textmode::width, shown_.begin() + at)) {
        if (changed.empty()) changed.first = line;
        changed.last = line;
      }
    }
  }
  drawnbefore_ = true;
  shown_.swap(drawn_);
  return changed;
}

}  // namespace platform::textscreen
