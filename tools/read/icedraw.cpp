// iCE Draw art as libansilove's icedraw.c reads it: a header giving the
// width, pairs and runs of pairs, then a font and a palette of its own.
#include <algorithm>
#include <array>

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {
namespace {
constexpr std::size_t icedrawheader = 12, icedrawfont = 4096, icedrawpalette = 48;
constexpr std::uint8_t icedrawrun = 1;
// libansilove sizes an iCE Draw image by 80 cells a row, whatever its width.
constexpr int icedrawrowcells = 80;

// The cells of the art that fall between two cell numbers, as runs: `count`
// cells of one pair from cell `first` on.
struct Runs {
  struct Run {
    std::uint64_t first, count;
    Pair pair;
  };
  std::uint64_t from, upto;
  std::vector<Run> runs;
  std::uint64_t cellcount = 0;  // in the whole art

  void keep(std::uint64_t count, Pair p) {
    if (cellcount + count > from && cellcount < upto) runs.push_back({cellcount, count, p});
    cellcount += count;
  }
  Pair at(std::uint64_t i) const {
    const auto s = std::upper_bound(runs.begin(), runs.end(), i, [](std::uint64_t v, const Run& x) { return v < x.first; });
    if (s == runs.begin() || i >= std::prev(s)->first + std::prev(s)->count) return Pair{};
    return std::prev(s)->pair;
  }
};

// icedraw.c's cells: pairs, or a run (1, any byte, count, any byte,
// character, attribute), up to the font. False where a run is cut short.
bool readicedraw(std::span<const std::uint8_t> art, Runs& cells) {
  const std::size_t end = art.size() - icedrawfont - icedrawpalette;
  for (std::size_t loop = icedrawheader; loop < end;) {
    if (art[loop] == icedrawrun) {
      loop += 2;
      if (loop >= end) break;
      if (loop + 3 >= art.size()) return false;
      cells.keep(art[loop], Pair{art[loop + 2], art[loop + 3]});
      loop += 4;
    } else if (loop + 1 < end) {
      cells.keep(1, Pair{art[loop], art[loop + 1]});
      loop += 2;
    } else {
      ++loop;  // a character without its attribute: never drawn
    }
  }
  return true;
}

// The pairs written back, a run of one for a character that would read as
// a run's mark.
void appendpairsof(std::vector<std::uint8_t>& out, const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs) {
    if (p.glyph == icedrawrun) {
      const std::array<std::uint8_t, 6> run{icedrawrun, 0, 1, 0, p.glyph, p.attribute};
      append(out, run);
    } else {
      out.push_back(p.glyph), out.push_back(p.attribute);
    }
  }
}
}  // namespace

Header icedrawheaderof(std::span<const std::uint8_t> art) {
  if (art.size() < icedrawheader) return {};
  return {little16(&art[8]) + 1, 0, pcheight};
}

bool cuticedraw(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (art.size() < icedrawheader + icedrawfont + icedrawpalette)
    return io::failwith(why, "an iCE Draw file shorter than its font and palette");
  const int width = little16(&art[8]) + 1;
  if (width > widestcolumns)
    return io::failwith(why, "iCE Draw art " + std::to_string(width) + " columns wide, more than libansilove's " +
                                 std::to_string(widestcolumns));
  // The pairs are laid `width` to a row; only the cells that fall in the
  // window are kept.
  const std::uint64_t from = std::uint64_t(shape.firstrow) * width;
  Runs cells{from, from + std::uint64_t(shape.shownrows + 1) * std::max(width, icedrawrowcells), {}};
  if (!readicedraw(art, cells)) return io::failwith(why, "iCE Draw art that ends inside a run, which libansilove refuses");
  result.textrows = cells.cellcount / icedrawrowcells;
  result.textcolumns = width;
  result.cellheight = pcheight;
  if (result.textrows == 0)
    return io::failwith(why, "iCE Draw art with less than one row of " + std::to_string(icedrawrowcells) + " cells");
  const int rows = shownrowsof(result.textrows, shape);
  if (rows == 0) return true;
  // The window laid out again `keptcolumns` wide, as many cells as sizes
  // an image of `rows` rows.
  const int keptcolumns = std::min(width, shape.showncolumns);
  const std::int64_t datarows = (std::int64_t(rows) * icedrawrowcells + keptcolumns - 1) / keptcolumns;
  std::vector<Pair> window = windowof(cells.cellcount, width, shape.firstrow, static_cast<int>(datarows), keptcolumns,
                                      [&](std::uint64_t i) { return cells.at(i); });
  window.resize(std::size_t(rows) * icedrawrowcells);
  append(result.art, art.first(icedrawheader));
  put16(result.art, 8, keptcolumns - 1);
  appendpairsof(result.art, window);
  append(result.art, art.last(icedrawfont + icedrawpalette));
  return true;
}

}  // namespace tools::ansiart
