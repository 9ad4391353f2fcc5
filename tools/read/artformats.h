// The art layout's readers, one a format (artlayout.h says what they do),
// and what they share: the cells of the shown window and how they are kept.
// Each reader follows the libansilove loader its file is named after.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/read/artlayout.h"
#include "tools/read/limits.h"

namespace tools::ansiart {

constexpr std::uint8_t linefeed = 0x0A, carriagereturn = 0x0D, tab = 0x09, endoffile = 0x1A, escape = 0x1B;
constexpr int tabwidth = 8;
constexpr int widestcolumns = makelimits.widestcolumns;
constexpr int pcheight = 16;  // the PC's own font, which formats without a font of their own are drawn in

inline std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF), out[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}
inline void append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The window's cells, row-major from the first shown row: what libansilove
// would draw last in each (every cell it draws is filled whole, background
// first, so only the last drawing of a cell shows).
template <typename Cell>
struct Window {
  std::int64_t firstrow;
  int rows, columns;
  std::vector<Cell> cells;
  Window(std::int64_t first, int r, int c) : firstrow(first), rows(r), columns(c), cells(std::size_t(r) * c) {}
  Cell* at(std::int64_t row, std::int64_t column) {
    if (row < firstrow || row >= firstrow + rows || column < 0 || column >= columns) return nullptr;
    return &cells[std::size_t(row - firstrow) * columns + std::size_t(column)];
  }
  void clear() { std::fill(cells.begin(), cells.end(), Cell{}); }
};

// How many of the art's `textrows` the window shows.
inline int shownrowsof(std::uint64_t textrows, const Shape& shape) {
  if (static_cast<std::uint64_t>(shape.firstrow) >= textrows) return 0;
  return static_cast<int>(std::min<std::uint64_t>(shape.shownrows, textrows - shape.firstrow));
}

// Character and attribute pairs: binary text, Artworx, iCE Draw and XBin.
struct Pair {
  std::uint8_t glyph = 0, attribute = 0;
};

// The pairs of rows [first, first + rows), `width` to a row, `columns` of
// each kept; a pair past the `count` there are is blank (colour 0, which is
// also what libansilove's image holds where nothing was drawn).
template <typename PairAt>
std::vector<Pair> windowof(std::uint64_t count, std::int64_t width, std::int64_t first, int rows, int columns,
                           PairAt pairat) {
  std::vector<Pair> out;
  out.reserve(std::size_t(rows) * columns);
  for (std::int64_t r = first; r < first + rows; ++r)
    for (std::int64_t c = 0; c < columns; ++c) {
      const std::uint64_t i = static_cast<std::uint64_t>(r * width + c);
      out.push_back(i < count ? pairat(i) : Pair{});
    }
  return out;
}
inline void appendpairs(std::vector<std::uint8_t>& out, const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs) out.push_back(p.glyph), out.push_back(p.attribute);
}

// The readers, as cut (artlayout.h) calls them: `result` arrives with the
// shape's cell height and nothing else set.
bool cutansi(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);
bool cutpcboard(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);
bool cuttundra(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);
bool cutbinary(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);
bool cutartworx(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);
bool cuticedraw(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);
bool cutxbin(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);

// What the header of each format that has one says (headerof, artlayout.h).
Header artworxheaderof();
Header icedrawheaderof(std::span<const std::uint8_t> art);
Header xbinheaderof(std::span<const std::uint8_t> art);

}  // namespace tools::ansiart
