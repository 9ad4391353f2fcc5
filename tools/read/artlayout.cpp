/*
 * Sends each format to its own reader. headerof reports what a format's header fixes about its
 * size, and cut has the reader trim the art to the shown window.
 */
#include "tools/read/artlayout.h"

#include "io/failure.h"
#include "tools/read/artformats.h"

namespace tools::ansiart {

Header headerof(Format format, std::span<const std::uint8_t> art) {
  switch (format) {
    case Format::xbin: return xbinheaderof(art);
    case Format::icedraw: return icedrawheaderof(art);
    case Format::artworx: return artworxheaderof();
    default: return {};
  }
}

bool cut(Format format, std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why) {
  // Clears whatever an earlier cut left, since readers append to `art`. The shape's cell height is
  // only a starting value: cutartworx, for one, replaces it with 16.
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
