#include "tools/read/artlayout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "io/failure.h"
#include "tools/read/limits.h"

namespace tools::ansiart {
namespace {
constexpr std::uint8_t linefeed = 0x0A, carriagereturn = 0x0D, tab = 0x09, endoffile = 0x1A, escape = 0x1B;
constexpr int tabwidth = 8;
constexpr int widestcolumns = makelimits.widestcolumns;
constexpr int pcheight = 16;

std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// libansilove's shifts of promoted bytes, wrapping into its int32_t fields.
std::int32_t big32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                   static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
}
std::uint32_t big24(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]; }
void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF), out[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
}
void append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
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

int shownrowsof(std::uint64_t textrows, const Shape& shape) {
  if (static_cast<std::uint64_t>(shape.firstrow) >= textrows) return 0;
  return static_cast<int>(std::min<std::uint64_t>(shape.shownrows, textrows - shape.firstrow));
}

// ---- ANSI (ansi.c) ----

// libansilove's strtonum(s, 0, UINT32_MAX): a whole decimal number after
// optional blanks and sign, else 0.
std::uint32_t number(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (value > 0xFFFFFFFFu) return 0;
  }
  return negative && value != 0 ? 0 : static_cast<std::uint32_t>(value);
}

// strtok(s, ";"): the fields between runs of semicolons.
std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ';') ++i;
    if (i == s.size()) break;
    const std::size_t end = std::min(s.find(';', i), s.size());
    out.push_back(s.substr(i, end - i));
    i = end;
  }
  return out;
}

constexpr std::size_t longestsequence = 14;  // ANSI_SEQUENCE_MAX_LENGTH
constexpr std::string_view sequenceends = "HfABCDsuJmphlKt";

// What the reader meets, in file order, as libansilove's interpreter does.
struct AnsiEvents {
  virtual void character(std::int32_t row, std::int32_t column, std::uint8_t glyph) = 0;
  // A colour sequence (m or t), bytes from its ESC to its final letter.
  virtual void colour(std::span<const std::uint8_t> sequence) = 0;
  virtual void erase() = 0;  // ESC[2J: everything drawn so far is dropped
  virtual ~AnsiEvents() = default;
};

// The interpreter of ansi.c, positions only: a move down or to a place
// wraps through 32 bits as its int32_t fields do (a move toward an edge
// stops there, below), and a sequence without one of its final
// letters in the next 14 bytes falls back to text, its first byte lost.
// Returns the rows of the image libansilove would make.
std::uint64_t readansi(std::span<const std::uint8_t> a, int columns, AnsiEvents& events) {
  enum { text, sequence, end } state = text;
  std::int32_t column = 0, row = 0, rowmax = 0, savedrow = 0, savedcolumn = 0;
  const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
  for (std::size_t loop = 0; loop < a.size(); ++loop) {
    if (column == columns) ++row, column = 0;
    if (state == end) break;
    const std::uint8_t b = a[loop];
    if (state == text) {
      if (b == linefeed) {
        ++row, column = 0;
      } else if (b == tab) {
        column += tabwidth;
      } else if (b == endoffile) {
        state = end;
      } else if (b == escape) {
        if (loop + 1 < a.size() && a[loop + 1] == '[') state = sequence, ++loop;
      } else if (b != carriagereturn) {
        rowmax = std::max(rowmax, row);
        events.character(row, column, b);
        ++column;
      }
      continue;
    }
    state = text;
    const std::size_t longest = std::min(a.size() - loop, longestsequence);
    std::size_t k = 0;
    while (k < longest && sequenceends.find(static_cast<char>(a[loop + k])) == std::string_view::npos) ++k;
    if (k == longest) continue;
    // strndup stops at a zero byte.
    const char* start = reinterpret_cast<const char*>(&a[loop]);
    const std::string_view body(start, strnlen(start, k));
    const std::uint32_t n = number(body), step = n != 0 ? n : 1;
    switch (a[loop + k]) {
      case 'H':
      case 'f': {
        const std::vector<std::string_view> f = fields(body);
        std::uint32_t line = 1, col = 1;
        if (body.starts_with(";")) {
          if (!f.empty()) col = number(f[0]);
        } else {
          if (!f.empty()) line = number(f[0]);
          if (f.size() > 1) col = number(f[1]);
        }
        row = wrap(std::int64_t{line} - 1), column = wrap(std::int64_t{col} - 1);
        break;
      }
      // A move up, right or left stops at the edge it runs into, however
      // large its count, as on a terminal. (libansilove adds a count of 2^31
      // or more into its int32_t fields, where it wraps: right by 2^31 lands
      // far left of the art and hides the rest of the line, left or up by
      // 2^32 - 1 moves one the other way.)
      case 'A': row = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{row} - step, 0)); break;
      case 'B': row = wrap(std::int64_t{row} + step); break;
      case 'C': column = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{column} + step, columns)); break;
      case 'D': column = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{column} - step, 0)); break;
      case 's': savedrow = row, savedcolumn = column; break;
      case 'u': row = savedrow, column = savedcolumn; break;
      case 'J':
        if (n == 2) column = 0, row = 0, rowmax = 0, events.erase();
        break;
      case 'm':
      case 't': events.colour(a.subspan(loop - 2, k + 3)); break;
      default: break;
    }
    loop += k;
  }
  return static_cast<std::uint64_t>(rowmax) + 1;
}

// First pass: which character is the last drawn in each shown cell.
struct LastDrawn : AnsiEvents {
  Window<std::int64_t> window;
  std::int64_t count = 0;
  LastDrawn(std::int64_t first, int rows, int columns) : window(first, rows, columns) { eraseall(); }
  void eraseall() { std::fill(window.cells.begin(), window.cells.end(), -1); }
  void character(std::int32_t row, std::int32_t column, std::uint8_t) override {
    if (std::int64_t* c = window.at(row, column)) *c = count;
    ++count;
  }
  void colour(std::span<const std::uint8_t>) override {}
  void erase() override { eraseall(); }
};

// Second pass: every colour sequence as it stands (the colour state is the
// sum of them all), and each last-drawn character at its place by an
// absolute move, its row counted from the window's top.
struct Rewrite : AnsiEvents {
  LastDrawn& last;
  std::vector<std::uint8_t> out;
  std::int64_t count = 0;
  std::size_t lastcharacter = 0;
  explicit Rewrite(LastDrawn& l) : last(l) {}
  void character(std::int32_t row, std::int32_t column, std::uint8_t glyph) override {
    const std::int64_t* c = last.window.at(row, column);
    if (c != nullptr && *c == count) {
      const std::string move = "\x1b[" + std::to_string(row - last.window.firstrow + 1) + ";" +
                               std::to_string(column + 1) + "H";
      out.insert(out.end(), move.begin(), move.end());
      out.push_back(glyph);
      lastcharacter = out.size();
    }
    ++count;
  }
  void colour(std::span<const std::uint8_t> sequence) override { append(out, sequence); }
  void erase() override {}
};

bool cutansi(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.empty()) return io::failwith(why, "no art before its SAUCE record");
  struct Counter : AnsiEvents {
    void character(std::int32_t, std::int32_t, std::uint8_t) override {}
    void colour(std::span<const std::uint8_t>) override {}
    void erase() override {}
  } counter;
  result.textrows = readansi(art, shape.columns, counter);
  result.textcolumns = shape.columns;
  const int rows = shownrowsof(result.textrows, shape);
  const int columns = std::min(shape.columns, shape.showncolumns);
  if (rows == 0) return true;
  LastDrawn last(shape.firstrow, rows, columns);
  readansi(art, shape.columns, last);
  Rewrite rewrite(last);
  readansi(art, shape.columns, rewrite);
  // Colours after the last character matter only for a 24-bit sequence,
  // which turns the whole image to true colour; they are kept.
  result.art = std::move(rewrite.out);
  if (rewrite.lastcharacter == 0) result.art.clear();
  result.columns = columns;
  return true;
}

// ---- PCBoard (pcboard.c) ----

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

// ---- TundraDraw (tundra.c) ----

constexpr std::size_t tundraheader = 9;  // version 24, "TUNDRA24"
constexpr std::uint8_t tundramove = 1, tundraforeground = 2, tundrabackground = 4, tundraboth = 6;
constexpr bool tundracode(std::uint8_t b) {
  return b == tundramove || b == tundraforeground || b == tundrabackground || b == tundraboth;
}

struct TundraCell {
  std::uint8_t glyph = 0;
  std::uint32_t foreground = 0, background = 0;
};

// tundra.c's first pass, which sizes the image: it starts on row 1, counts a
// colour code as a character, and ends on the row where the cursor ends.
bool tundrarows(std::span<const std::uint8_t> a, int columns, std::int32_t& rows) {
  std::int32_t column = 0, row = 1;
  for (std::size_t loop = tundraheader; loop < a.size(); ++loop) {
    if (column == columns) column = 0, ++row;
    switch (a[loop]) {
      case tundramove:
        if (loop + 8 >= a.size()) return false;
        row = big32(&a[loop + 1]), column = big32(&a[loop + 5]);
        loop += 8;
        break;
      case tundraforeground:
      case tundrabackground: loop += 5, ++column; break;
      case tundraboth: loop += 9, ++column; break;
      default: ++column;
    }
  }
  rows = row;
  return true;
}

// tundra.c's second pass, which draws: a colour code carries the character
// drawn in it, unless that is a code itself.
template <typename Draw>
bool readtundra(std::span<const std::uint8_t> a, int columns, Draw draw) {
  std::int32_t column = 0, row = 0;
  std::uint32_t foreground = 0, background = 0;
  for (std::size_t loop = tundraheader; loop < a.size(); ++loop) {
    if (column == columns) column = 0, ++row;
    std::uint8_t glyph = a[loop];
    switch (a[loop]) {
      case tundramove:
        if (loop + 8 >= a.size()) return false;
        row = big32(&a[loop + 1]), column = big32(&a[loop + 5]);
        loop += 8;
        break;
      case tundraforeground:
      case tundrabackground:
        if (loop + 5 >= a.size()) return false;
        (a[loop] == tundraforeground ? foreground : background) = big24(&a[loop + 3]);
        glyph = a[loop + 1];
        loop += 5;
        break;
      case tundraboth:
        if (loop + 9 >= a.size()) return false;
        foreground = big24(&a[loop + 3]), background = big24(&a[loop + 7]);
        glyph = a[loop + 1];
        loop += 9;
        break;
      default: break;
    }
    if (!tundracode(glyph)) draw(row, column, TundraCell{glyph, foreground, background}), ++column;
  }
  return true;
}

bool cuttundra(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.size() < tundraheader || art[0] != 24 || std::memcmp(&art[1], "TUNDRA24", 8) != 0)
    return io::failwith(why, "not TundraDraw art: it does not begin with 24 and TUNDRA24");
  const std::string cutshort = "TundraDraw art that ends inside a code, which libansilove refuses";
  std::int32_t rows = 0;
  if (!tundrarows(art, shape.columns, rows)) return io::failwith(why, cutshort);
  if (rows <= 0) return io::failwith(why, "TundraDraw art whose cursor ends above its first row, which libansilove refuses");
  result.textrows = static_cast<std::uint64_t>(rows);
  result.textcolumns = shape.columns;
  const int shown = shownrowsof(result.textrows, shape);
  const int columns = std::min(shape.columns, shape.showncolumns);
  Window<TundraCell> window(shape.firstrow, shown, columns);
  const bool whole = readtundra(art, shape.columns, [&](std::int32_t row, std::int32_t column, TundraCell cell) {
    if (TundraCell* c = window.at(row, column)) *c = cell;
  });
  if (!whole) return io::failwith(why, cutshort);
  if (shown == 0) return true;
  append(result.art, art.first(tundraheader));
  for (const TundraCell& c : window.cells) {
    const auto f = c.foreground, b = c.background;
    const std::array<std::uint8_t, 10> code{tundraboth,
                                            c.glyph,
                                            0,
                                            static_cast<std::uint8_t>(f >> 16),
                                            static_cast<std::uint8_t>(f >> 8),
                                            static_cast<std::uint8_t>(f),
                                            0,
                                            static_cast<std::uint8_t>(b >> 16),
                                            static_cast<std::uint8_t>(b >> 8),
                                            static_cast<std::uint8_t>(b)};
    append(result.art, code);
  }
  result.columns = columns;
  return true;
}

// ---- Character and attribute pairs: binary text, Artworx, iCE Draw, XBin ----

struct Pair {
  std::uint8_t glyph = 0, attribute = 0;
};

// The pairs of rows [first, first + rows), `width` to a row, `columns` of
// each kept; a pair past the end of `cells` is blank (colour 0, which is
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
void appendpairs(std::vector<std::uint8_t>& out, const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs) out.push_back(p.glyph), out.push_back(p.attribute);
}

bool cutbinary(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  const std::uint64_t pairs = art.size() / 2;
  result.textrows = pairs / static_cast<std::uint64_t>(shape.columns);  // a part row is not drawn
  result.textcolumns = shape.columns;
  if (result.textrows == 0)
    return io::failwith(why, "binary text of " + std::to_string(art.size()) + " bytes, less than one row of " +
           std::to_string(shape.columns) + " columns");
  const int rows = shownrowsof(result.textrows, shape), columns = std::min(shape.columns, shape.showncolumns);
  if (rows == 0) return true;
  appendpairs(result.art, windowof(pairs, shape.columns, shape.firstrow, rows, columns,
                                   [&](std::uint64_t i) { return Pair{art[2 * i], art[2 * i + 1]}; }));
  result.columns = columns;
  return true;
}

constexpr std::size_t artworxheader = 4289;  // version, 64 palette entries of 3 bytes, 4096 of font
constexpr int artworxcolumns = 80;

bool cutartworx(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.size() < artworxheader) return io::failwith(why, "an Artworx file shorter than its palette and font");
  const std::span<const std::uint8_t> cells = art.subspan(artworxheader);
  const std::uint64_t pairs = cells.size() / 2;
  result.textrows = pairs / artworxcolumns;
  result.textcolumns = artworxcolumns;
  result.cellheight = pcheight;
  if (result.textrows == 0) return io::failwith(why, "an Artworx file with less than one row of art");
  const int rows = shownrowsof(result.textrows, shape), columns = std::min(artworxcolumns, shape.showncolumns);
  if (rows == 0) return true;
  append(result.art, art.first(artworxheader));
  appendpairs(result.art, windowof(pairs, artworxcolumns, shape.firstrow, rows, columns,
                                   [&](std::uint64_t i) { return Pair{cells[2 * i], cells[2 * i + 1]}; }));
  return true;
}

constexpr std::size_t icedrawheader = 12, icedrawfont = 4096, icedrawpalette = 48;
constexpr std::uint8_t icedrawrun = 1;
// libansilove sizes an iCE Draw image by 80 cells a row, whatever its width.
constexpr int icedrawrowcells = 80;

bool cuticedraw(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.size() < icedrawheader + icedrawfont + icedrawpalette) return io::failwith(why, "an iCE Draw file shorter than its font and palette");
  const int width = little16(&art[8]) + 1;
  if (width > widestcolumns)
    return io::failwith(why, "iCE Draw art " + std::to_string(width) + " columns wide, more than libansilove's " +
           std::to_string(widestcolumns));
  // icedraw.c: pairs, or a run (1, any byte, count, any byte, character,
  // attribute) up to the font; the pairs are then laid `width` to a row.
  // Only the cells that fall in the window are kept.
  const int keptcolumns = std::min(width, shape.showncolumns);
  const std::size_t end = art.size() - icedrawfont - icedrawpalette;
  // `count` cells of one pair from cell `first` on.
  struct Run {
    std::uint64_t first, count;
    Pair pair;
  };
  std::vector<Run> runs;
  std::uint64_t cellcount = 0;
  const std::uint64_t from = std::uint64_t(shape.firstrow) * width;
  const std::uint64_t upto = from + std::uint64_t(shape.shownrows + 1) * std::max(width, icedrawrowcells);
  const auto keep = [&](std::uint64_t count, Pair p) {
    if (cellcount + count > from && cellcount < upto) runs.push_back({cellcount, count, p});
    cellcount += count;
  };
  for (std::size_t loop = icedrawheader; loop < end;) {
    if (art[loop] == icedrawrun) {
      loop += 2;
      if (loop >= end) break;
      if (loop + 3 >= art.size()) return io::failwith(why, "iCE Draw art that ends inside a run, which libansilove refuses");
      keep(art[loop], Pair{art[loop + 2], art[loop + 3]});
      loop += 4;
    } else if (loop + 1 < end) {
      keep(1, Pair{art[loop], art[loop + 1]});
      loop += 2;
    } else {
      ++loop;  // a character without its attribute: never drawn
    }
  }
  result.textrows = cellcount / icedrawrowcells;
  result.textcolumns = width;
  result.cellheight = pcheight;
  if (result.textrows == 0) return io::failwith(why, "iCE Draw art with less than one row of " + std::to_string(icedrawrowcells) + " cells");
  const int rows = shownrowsof(result.textrows, shape);
  if (rows == 0) return true;
  // The window laid out again `keptcolumns` wide, as many cells as sizes
  // an image of `rows` rows.
  const std::int64_t datarows = (std::int64_t(rows) * icedrawrowcells + keptcolumns - 1) / keptcolumns;
  std::vector<Pair> window = windowof(cellcount, width, shape.firstrow, static_cast<int>(datarows), keptcolumns,
                                      [&](std::uint64_t i) {
                                        const auto s = std::upper_bound(runs.begin(), runs.end(), i,
                                                                        [](std::uint64_t v, const Run& x) {
                                                                          return v < x.first;
                                                                        });
                                        if (s == runs.begin() || i >= std::prev(s)->first + std::prev(s)->count)
                                          return Pair{};
                                        return std::prev(s)->pair;
                                      });
  window.resize(std::size_t(rows) * icedrawrowcells);
  append(result.art, art.first(icedrawheader));
  put16(result.art, 8, keptcolumns - 1);
  for (const Pair& p : window) {
    if (p.glyph == icedrawrun) {
      const std::array<std::uint8_t, 6> run{icedrawrun, 0, 1, 0, p.glyph, p.attribute};
      append(result.art, run);
    } else {
      result.art.push_back(p.glyph), result.art.push_back(p.attribute);
    }
  }
  append(result.art, art.last(icedrawfont + icedrawpalette));
  return true;
}

constexpr std::size_t xbinheader = 11, xbinpalette = 48;
constexpr std::uint8_t xbinhaspalette = 0x01, xbinhasfont = 0x02, xbincompressed = 0x04, xbin512 = 0x10;

// The compressed cells: a byte of kind (top two bits) and count, then the
// cells, a run of one character, one attribute, or both, repeated. Unlike
// xbin.c this stops at the end of the bytes rather than reading past it.
bool unpackxbin(std::span<const std::uint8_t> a, std::size_t offset, std::uint64_t wanted, std::uint64_t from,
                std::uint64_t upto, std::vector<Pair>& window) {
  std::uint64_t cell = 0;
  while (offset + 1 < a.size() && cell < wanted) {
    const int kind = a[offset] & 0xC0;
    int count = (a[offset] & 0x3F) + 1;
    ++offset;
    int glyph = -1, attribute = -1;
    const auto next = [&](int& into) {
      if (offset >= a.size()) return false;
      into = a[offset++];
      return true;
    };
    while (count-- > 0) {
      const bool ok = kind == 0x00   ? next(glyph) && next(attribute)
                      : kind == 0x40 ? (glyph >= 0 || next(glyph)) && next(attribute)
                      : kind == 0x80 ? (attribute >= 0 || next(attribute)) && next(glyph)
                                     : (glyph >= 0 || next(glyph)) && (attribute >= 0 || next(attribute));
      if (!ok) return false;
      if (cell >= from && cell < upto) window[cell - from] = {std::uint8_t(glyph), std::uint8_t(attribute)};
      ++cell;
      // xbin.c ends a run early only at the last row, when the next run starts.
    }
  }
  return true;
}

bool cutxbin(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.size() < 5 || std::memcmp(art.data(), "XBIN\x1a", 5) != 0)
    return io::failwith(why, "not XBin: it does not begin with XBIN and 0x1A");
  if (art.size() < xbinheader) return io::failwith(why, "an XBin cut inside its header");
  const Header h = headerof(Format::xbin, art);
  const std::uint8_t flags = art[10];
  if (art[9] > 32) return io::failwith(why, "an XBin whose font is " + std::to_string(art[9]) + " lines high, more than 32");
  if (h.columns < 1 || h.columns > widestcolumns)
    return io::failwith(why, "an XBin " + std::to_string(h.columns) + " columns wide; libansilove draws 1 to " + std::to_string(widestcolumns));
  if (h.rows == 0) return io::failwith(why, "an XBin of no rows");
  if ((flags & xbin512) && !(flags & xbinhasfont))
    return io::failwith(why, "an XBin of 512 characters without their font, which libansilove cannot draw");
  const std::size_t fontsize = std::size_t(h.cellheight) * 256 * ((flags & xbin512) ? 2 : 1);
  // The cells start after the header, and the palette and font it says follow.
  const std::size_t cellsat = xbinheader + ((flags & xbinhaspalette) ? xbinpalette : 0) + ((flags & xbinhasfont) ? fontsize : 0);
  if (cellsat > art.size()) return io::failwith(why, "an XBin cut inside its palette or font");
  result.textrows = static_cast<std::uint64_t>(h.rows);
  result.textcolumns = h.columns;
  result.cellheight = h.cellheight;
  // Without a font of its own, xbin.c makes its image as tall as the
  // header's font height gives, but draws the PC's 16-line font in it: a
  // smaller height shows only the top rows (the last perhaps cut through),
  // a larger one leaves black below the art. The window is drawn in 16-line
  // rows and cut where the whole image would end.
  const int headerlines = art[9] == 0 ? pcheight : art[9];
  const bool pcfont = !(flags & xbinhasfont);
  if (pcfont && headerlines < pcheight) {
    const std::uint64_t imagelines = std::uint64_t(headerlines) * std::uint64_t(h.rows);
    result.textrows = (imagelines + pcheight - 1) / pcheight;
    result.imagelines = static_cast<std::int64_t>(imagelines) - std::int64_t{shape.firstrow} * pcheight;
  }
  const int rows = shownrowsof(result.textrows, shape), columns = std::min(h.columns, shape.showncolumns);
  const std::uint64_t total = std::uint64_t(h.rows) * h.columns;
  const std::uint64_t from = std::uint64_t(shape.firstrow) * h.columns, upto = from + std::uint64_t(rows) * h.columns;
  std::vector<Pair> span(upto - from);
  if (flags & xbincompressed) {
    if (!unpackxbin(art, cellsat, total, from, upto, span))
      return io::failwith(why, "a compressed XBin cut inside a run, which libansilove would read past its end");
  } else {
    for (std::uint64_t i = from; i < upto && cellsat + 2 * i + 1 < art.size(); ++i)
      span[i - from] = {art[cellsat + 2 * i], art[cellsat + 2 * i + 1]};
  }
  if (rows == 0) return true;
  append(result.art, art.first(cellsat));
  put16(result.art, 5, columns);
  put16(result.art, 7, rows);
  if (pcfont) result.art[9] = pcheight;
  result.art[10] = flags & ~xbincompressed;
  appendpairs(result.art, windowof(span.size(), h.columns, 0, rows, columns, [&](std::uint64_t i) { return span[i]; }));
  return true;
}
}  // namespace

Header headerof(Format format, std::span<const std::uint8_t> art) {
  if (format == Format::xbin && art.size() >= xbinheader && std::memcmp(art.data(), "XBIN\x1a", 5) == 0) {
    // Without a font of its own the art is drawn in the PC's 16-line one.
    const int lines = (art[10] & xbinhasfont) && art[9] != 0 ? art[9] : pcheight;
    return {little16(&art[5]), little16(&art[7]), lines};
  }
  if (format == Format::icedraw && art.size() >= icedrawheader) return {little16(&art[8]) + 1, 0, pcheight};
  if (format == Format::artworx) return {artworxcolumns, 0, pcheight};
  return {};
}

bool cut(Format format, std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  result = ShownArt{};
  result.cellheight = shape.cellheight;
  switch (format) {
    case Format::ansi: return cutansi(art, shape, result, why);
    case Format::pcboard: return cutpcboard(art, shape, result, why);
    case Format::tundra: return cuttundra(art, shape, result, why);
    case Format::binary: return cutbinary(art, shape, result, why);
    case Format::artworx: return cutartworx(art, shape, result, why);
    case Format::icedraw: return cuticedraw(art, shape, result, why);
    case Format::xbin: return cutxbin(art, shape, result, why);
  }
  return io::failwith(why, "an unknown format");
}

}  // namespace tools::ansiart
