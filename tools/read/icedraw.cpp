// iCE Draw art as libansilove's icedraw.c reads it: a header giving the
// width, pairs and runs of pairs, then a font and a palette of its own.
#include <array>

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {
namespace {
constexpr std::size_t icedrawheader = 12, icedrawfont = 4096, icedrawpalette = 48;
constexpr std::uint8_t icedrawrun = 1;
// libansilove sizes an iCE Draw image by 80 cells a row, whatever its width.
constexpr int icedrawrowcells = 80;
}  // namespace

Header icedrawheaderof(std::span<const std::uint8_t> art) {
  if (art.size() < icedrawheader) return {};
  return {little16(&art[8]) + 1, 0, pcheight};
}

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

}  // namespace tools::ansiart
