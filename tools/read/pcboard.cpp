// PCBoard art as libansilove's pcboard.c reads it: text with @X colour codes
// and @CLS@.
#include <algorithm>
#include <array>
#include <cstring>

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {
namespace {
constexpr int pcbcolours = 71;  // PCB_COLORS: '0'-'9' and 'A'-'F' are the sixteen

struct PcbCell {
  std::uint8_t background = '0', foreground = '0', glyph = ' ';
};

// The interpreter of pcboard.c: @X and two colour digits, @CLS@; an '@'
// before anything else is dropped and the byte after it read as text.
// Returns the image's rows, 0 when libansilove refuses the colours.
template <typename Draw, typename Clear>
std::uint64_t readpcboard(std::span<const std::uint8_t> a, int columns, Draw draw, Clear clear) {
  enum { text, sequence, end } state = text;
  std::uint32_t background = '0', foreground = '7', column = 0, row = 0, rowmax = 0;
  std::size_t loop = 0;
  while (loop < a.size() && state != end) {
    if (column == static_cast<std::uint32_t>(columns)) ++row, column = 0;
    const std::uint8_t b = a[loop];
    if (state == text) {
      if (b == linefeed)
        ++row, column = 0;
      else if (b == tab)
        column += tabwidth;
      else if (b == endoffile)
        state = end;
      else if (b == '@')
        state = sequence;
      else if (b != carriagereturn) {
        rowmax = std::max(rowmax, row);
        draw(row, column, static_cast<std::uint8_t>(background), static_cast<std::uint8_t>(foreground), b);
        ++column;
      }
      ++loop;
      continue;
    }
    std::size_t cursor = loop;
    if (b == 'X') {
      if (loop + 2 < a.size()) background = a[++cursor], foreground = a[++cursor], loop += 3;
      if (background >= pcbcolours || foreground >= pcbcolours) return 0;
    }
    // As in pcboard.c, after @X the test for CLS@ looks at the second colour
    // digit, not at the byte the reader goes on from.
    if (loop + 3 < a.size() && std::memcmp(&a[cursor], "CLS@", 4) == 0) {
      column = 0, row = 0, rowmax = 0;
      clear();
      loop += 4;
    }
    state = text;
  }
  return std::uint64_t{rowmax} + 1;
}
}  // namespace

bool cutpcboard(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.empty()) return io::failwith(why, "no art before its SAUCE record");
  const std::string badcolour = "PCBoard art with an @X colour that is no hexadecimal digit, which libansilove refuses";
  result.textrows = readpcboard(art, shape.columns, [](auto...) {}, [] {});
  if (result.textrows == 0) return io::failwith(why, badcolour);
  result.textcolumns = shape.columns;
  const int rows = shownrowsof(result.textrows, shape);
  const int columns = std::min(shape.columns, shape.showncolumns);
  if (rows == 0) return true;
  Window<PcbCell> window(shape.firstrow, rows, columns);
  readpcboard(
      art, shape.columns,
      [&](std::uint32_t row, std::uint32_t column, std::uint8_t bg, std::uint8_t fg, std::uint8_t glyph) {
        if (PcbCell* c = window.at(row, column)) *c = {bg, fg, glyph};
      },
      [&] { window.clear(); });
  // Every cell, row after row; wrapping at `columns` starts each next row.
  for (const PcbCell& c : window.cells) {
    const std::array<std::uint8_t, 5> code{'@', 'X', c.background, c.foreground, c.glyph};
    append(result.art, code);
  }
  result.columns = columns;
  return true;
}

}  // namespace tools::ansiart
