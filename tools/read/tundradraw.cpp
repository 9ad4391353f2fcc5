// TundraDraw art as libansilove's tundra.c reads it: characters, and codes
// that move the cursor or set a 24-bit foreground, background or both.
#include <algorithm>
#include <array>
#include <cstring>

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {
namespace {
constexpr std::size_t tundraheader = 9;  // version 24, "TUNDRA24"
constexpr std::uint8_t tundramove = 1, tundraforeground = 2, tundrabackground = 4, tundraboth = 6;
constexpr std::size_t movelength = 9, colourlength = 6, bothlength = 10;  // each code with its arguments
constexpr bool tundracode(std::uint8_t b) {
  return b == tundramove || b == tundraforeground || b == tundrabackground || b == tundraboth;
}

// libansilove's shifts of promoted bytes, wrapping into its int32_t fields.
std::int32_t big32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                   static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
}
std::uint32_t big24(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]; }

struct TundraCell {
  std::uint8_t glyph = 0;
  std::uint32_t foreground = 0, background = 0;
};

struct Cursor {
  std::int32_t row, column;
  void advance(int columns) {
    if (column == columns) column = 0, ++row;
  }
};

// How the walk ended: a move cut short fails tundra.c's first pass (which
// sizes the image), a colour code cut short only its second (which draws).
enum class Ending { whole, inmove, incolour };
struct Walked {
  std::int32_t rows = 0;  // the image's, as the first pass leaves them
  Ending ending = Ending::whole;
};

// tundra.c reads the codes twice, with two cursors that part ways: the
// first pass starts on row 1, counts every colour code as a character, and
// sizes the image by the row it ends on; the second starts on row 0 and
// draws the character a colour code carries unless that is a code itself.
// One walk keeps both cursors.
template <typename Draw>
Walked walktundra(std::span<const std::uint8_t> a, int columns, Draw draw) {
  Cursor sizing{1, 0}, drawing{0, 0};
  std::uint32_t foreground = 0, background = 0;
  for (std::size_t loop = tundraheader; loop < a.size(); ++loop) {
    sizing.advance(columns), drawing.advance(columns);
    const std::uint8_t code = a[loop];
    std::uint8_t glyph = code;
    const std::size_t length = code == tundramove ? movelength
                               : code == tundraboth ? bothlength
                               : tundracode(code)   ? colourlength
                                                    : 1;
    if (loop + length > a.size())
      return {code == tundramove ? drawing.row : sizing.row, code == tundramove ? Ending::inmove : Ending::incolour};
    if (code == tundramove) {
      drawing.row = sizing.row = big32(&a[loop + 1]), drawing.column = sizing.column = big32(&a[loop + 5]);
    } else if (tundracode(code)) {
      ++sizing.column;
      glyph = a[loop + 1];
      if (code != tundrabackground) foreground = big24(&a[loop + 3]);
      if (code == tundrabackground) background = big24(&a[loop + 3]);
      if (code == tundraboth) background = big24(&a[loop + 7]);
    } else {
      ++sizing.column;
    }
    if (!tundracode(glyph)) draw(drawing.row, drawing.column, TundraCell{glyph, foreground, background}), ++drawing.column;
    loop += length - 1;
  }
  return {sizing.row, Ending::whole};
}

void appendcell(std::vector<std::uint8_t>& out, const TundraCell& c) {
  const auto f = c.foreground, b = c.background;
  const std::array<std::uint8_t, bothlength> code{tundraboth,
                                                  c.glyph,
                                                  0,
                                                  static_cast<std::uint8_t>(f >> 16),
                                                  static_cast<std::uint8_t>(f >> 8),
                                                  static_cast<std::uint8_t>(f),
                                                  0,
                                                  static_cast<std::uint8_t>(b >> 16),
                                                  static_cast<std::uint8_t>(b >> 8),
                                                  static_cast<std::uint8_t>(b)};
  append(out, code);
}
}  // namespace

bool cuttundra(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.size() < tundraheader || art[0] != 24 || std::memcmp(&art[1], "TUNDRA24", 8) != 0)
    return io::failwith(why, "not TundraDraw art: it does not begin with 24 and TUNDRA24");
  const std::string cutshort = "TundraDraw art that ends inside a code, which libansilove refuses";
  // The window as tall as the screen shows; cut to the art's rows after.
  const int columns = std::min(shape.columns, shape.showncolumns);
  Window<TundraCell> window(shape.firstrow, shape.shownrows, columns);
  const Walked walked = walktundra(art, shape.columns, [&](std::int32_t row, std::int32_t column, TundraCell cell) {
    if (TundraCell* c = window.at(row, column)) *c = cell;
  });
  if (walked.ending == Ending::inmove) return io::failwith(why, cutshort);
  if (walked.rows <= 0)
    return io::failwith(why, "TundraDraw art whose cursor ends above its first row, which libansilove refuses");
  if (walked.ending == Ending::incolour) return io::failwith(why, cutshort);
  result.textrows = static_cast<std::uint64_t>(walked.rows);
  result.textcolumns = shape.columns;
  const int shown = shownrowsof(result.textrows, shape);
  if (shown == 0) return true;
  window.cells.resize(std::size_t(shown) * columns);
  append(result.art, art.first(tundraheader));
  for (const TundraCell& c : window.cells) appendcell(result.art, c);
  result.columns = columns;
  return true;
}

}  // namespace tools::ansiart
