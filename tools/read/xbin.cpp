// XBin as libansilove's xbin.c reads it: a header giving the size and the
// font's height, perhaps a palette and a font of their own, then pairs,
// perhaps compressed in runs.
#include <algorithm>
#include <cstring>

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {
namespace {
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

bool isxbin(std::span<const std::uint8_t> art) { return art.size() >= 5 && std::memcmp(art.data(), "XBIN\x1a", 5) == 0; }
}  // namespace

Header xbinheaderof(std::span<const std::uint8_t> art) {
  if (art.size() < xbinheader || !isxbin(art)) return {};
  // Without a font of its own the art is drawn in the PC's 16-line one.
  const int lines = (art[10] & xbinhasfont) && art[9] != 0 ? art[9] : pcheight;
  return {little16(&art[5]), little16(&art[7]), lines};
}

bool cutxbin(std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  if (!isxbin(art))
    return io::failwith(why, "not XBin: it does not begin with XBIN and 0x1A");
  if (art.size() < xbinheader) return io::failwith(why, "an XBin cut inside its header");
  const Header h = xbinheaderof(art);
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

}  // namespace tools::ansiart
