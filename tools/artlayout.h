// What an art file's bytes say of its size before libansilove renders it:
// the width and font its own header gives, and an upper bound on the text
// rows it can draw, so that a 20-byte file that jumps the cursor down 60000
// rows is refused before a gigabyte is spent on its image.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/ansiart.h"

namespace tools::ansiart {

// XBin gives its width, height and font height (1-32 lines); iCE Draw its
// last column; Artworx is always 80 columns. Zero where the format says nothing.
struct Header {
  int columns = 0, rows = 0, cellheight = 0;
};
Header headerof(Format format, std::span<const std::uint8_t> art);

// No fewer rows than libansilove will draw for `art` at `columns` columns.
std::uint64_t rowbound(Format format, std::span<const std::uint8_t> art, int columns);

// Why libansilove 1.3.1 would crash on `art` rather than refuse it, or empty:
// an XBin that asks for 512 characters (flag 0x10) without carrying their
// font (flag 0x02) sends it past the end of its 256-character built-in one.
std::string crashreason(Format format, std::span<const std::uint8_t> art);

}  // namespace tools::ansiart
