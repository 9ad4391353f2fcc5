// Artworx art as libansilove's artworx.c reads it: a palette and a font of
// its own, then character and attribute pairs, 80 to a row.
#include <algorithm>

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {
namespace {
constexpr std::size_t artworxheader = 4289;  // version, 64 palette entries of 3 bytes, 4096 of font
constexpr int artworxcolumns = 80;
}  // namespace

Header artworxheaderof() { return {artworxcolumns, 0, pcheight}; }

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

}  // namespace tools::ansiart
