// ANSI art as libansilove's ansi.c reads it: text, and escape sequences that
// move the cursor or set the colour.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {
namespace {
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
}  // namespace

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

}  // namespace tools::ansiart
