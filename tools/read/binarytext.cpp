// Binary text as libansilove's binary.c reads it: character and attribute
// pairs, `columns` to a row, with no header.
#include <algorithm>

#include "io/failure.h"
#include "tools/read/artformats.h"
#include "tools/read/wording.h"

namespace tools::ansiart {

bool cutbinary(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  const std::uint64_t pairs = art.size() / 2;
  result.textrows = pairs / static_cast<std::uint64_t>(shape.columns);  // a part row is not drawn
  result.textcolumns = shape.columns;
  if (result.textrows == 0)
    return io::failwith(why, "binary text of " + counted(art.size(), "byte") + ", less than one row of " +
                                 counted(shape.columns, "column"));
  const int rows = shownrowsof(result.textrows, shape), columns = std::min(shape.columns, shape.showncolumns);
  if (rows == 0) return true;
  appendpairs(result.art, windowof(pairs, shape.columns, shape.firstrow, rows, columns,
                                   [&](std::uint64_t i) { return Pair{art[2 * i], art[2 * i + 1]}; }));
  result.columns = columns;
  return true;
}

}  // namespace tools::ansiart
