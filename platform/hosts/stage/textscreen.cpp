#include "platform/hosts/stage/textscreen.h"

#include <algorithm>

#include "platform/textmode.h"
#include "platform/vga.h"

namespace platform::textscreen {
namespace {
constexpr int glyphdots = textmode::cellwidth - 1;  // the dots of a cell that are shown
}  // namespace

Rect drawlines(const std::uint8_t* dots, Span lines, const Colours& colours, const Surface& window,
               const Viewport& view) {
  const int s = view.scale, pitchpixels = window.pitch, windowwidth = window.width, windowheight = window.height;
  const int first = lines.first, last = lines.last;
  std::uint32_t* const pixels = window.pixels;
  // The viewport rows that show lines first to last: the first row whose line
  // is `first`, up to the first row whose line is past `last`.
  const int rowsper = vga::height * s;  // rows per textmode::height lines
  auto firstrow = [&](int line) { return (line * rowsper + textmode::height - 1) / textmode::height; };
  const int x0 = std::max(0, view.x), x1 = std::min(windowwidth, view.x + vga::width * s);
  const int y0 = std::max(0, view.y + firstrow(first)), y1 = std::min(windowheight, view.y + firstrow(last + 1));
  int previous = -1;
  for (int wy = y0; wy < y1; ++wy) {
    const int line = textmode::lineat(wy - view.y, s);
    std::uint32_t* out = pixels + static_cast<std::size_t>(wy) * pitchpixels;
    if (line == previous) {  // a repeat of the window row above
      std::copy(out - pitchpixels + x0, out - pitchpixels + x1, out + x0);
      continue;
    }
    previous = line;
    const std::uint8_t* row = dots + static_cast<std::size_t>(line) * textmode::width;
    // Stepped through cell, dot and repeat, as dotat counts them, without its
    // divisions for every pixel.
    const int from = x0 - view.x;
    int dot = textmode::dotat(from, s), shown = dot % textmode::cellwidth, repeat = from % s;
    for (int wx = x0; wx < x1; ++wx) {
      out[wx] = colours[row[dot] & 0x0F];
      if (++repeat < s) continue;
      repeat = 0;
      ++dot;
      if (++shown == glyphdots) shown = 0, ++dot;  // past the ninth dot
    }
  }
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool Screen::sameconsole(const Console& console) const {
  if (console.rows() != rows_ || console.cursorrow() != cursorrow_ || console.cursorcolumn() != cursorcolumn_)
    return false;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < text::columns; ++column) {
      const Console::Cell& kept = cells_[static_cast<std::size_t>(row) * text::columns + column];
      const Console::Cell& now = console.cell(row, column);
      if (kept.c != now.c || kept.attribute != now.attribute) return false;
    }
  return true;
}

void Screen::keepconsole(const Console& console) {
  rows_ = console.rows();
  cursorrow_ = console.cursorrow();
  cursorcolumn_ = console.cursorcolumn();
  cells_.clear();
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < text::columns; ++column) cells_.push_back(console.cell(row, column));
  current_.fill(false);
}

std::int64_t Screen::togglesat(nanoseconds elapsed) {
  if (nexttoggle_ < 0 || elapsed < counted_) {
    toggles_ = 0;
    counted_ = 0;
    nexttoggle_ = textmode::nextchange(0);
  }
  for (; nexttoggle_ <= elapsed; nexttoggle_ = textmode::nextchange(nexttoggle_)) {
    ++toggles_;
    counted_ = nexttoggle_;
  }
  return toggles_;
}

Span Screen::update(const Console& console, nanoseconds elapsed) {
  if (!sameconsole(console)) keepconsole(console);
  const int now = static_cast<int>(togglesat(std::max<nanoseconds>(elapsed, 0)) % cycle);
  const int before = shown_;
  if (!current_[now]) {
    scratch_.resize(static_cast<std::size_t>(textmode::width) * textmode::height);
    textmode::draw(console, elapsed, scratch_.data());
    pictures_[now].swap(scratch_);
    current_[now] = true;
  }
  shown_ = now;
  if (before < 0) return {0, textmode::height - 1};
  // What the window showed: the picture it was, or the one just replaced.
  const std::vector<std::uint8_t>& old = before == now && !scratch_.empty() ? scratch_ : pictures_[before];
  const std::vector<std::uint8_t>& picture = pictures_[now];
  Span changed;
  for (int line = 0; line < textmode::height; ++line) {
    const auto at = static_cast<std::ptrdiff_t>(line) * textmode::width;
    if (!std::equal(picture.begin() + at, picture.begin() + at + textmode::width, old.begin() + at)) {
      if (changed.empty()) changed.first = line;
      changed.last = line;
    }
  }
  scratch_.clear();
  return changed;
}

}  // namespace platform::textscreen
