// The part of an art file the screen shows, cut out before libansilove draws
// it. libansilove 1.3.1 draws a whole file into one image, however tall: a
// dozen bytes that move the cursor 60000 rows down, or iCE Draw runs that
// unpack to millions of cells, would cost gigabytes. Each format's reader
// below walks the bytes the way libansilove's loader for it does (same
// cursor rules, same quirks, same refusals), keeps only the cells in the
// shown window, and writes them back in the same format, so that libansilove
// draws exactly those pixels and nothing else. It also checks the structure
// where libansilove reads without bounds (a compressed XBin cut inside a run).
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "tools/read/ansiart.h"

namespace tools::ansiart {

// What libansilove is asked for: the columns and cell sizes SAUCE, the
// command line and the format settled on, and the window of text rows.
struct Shape {
  int columns = 80;     // as libansilove's columns option (ANSI, PCBoard, binary, TundraDraw)
  int cellheight = 16;  // the font's, for formats that carry no font
  std::int64_t firstrow = 0;
  int shownrows = 30;     // text rows the screen can show of this cell height
  int showncolumns = 80;  // text columns the screen shows
};

// XBin gives its width, height and font height (1-32 lines); iCE Draw its
// last column; Artworx is always 80 columns. Zero where the format says nothing.
struct Header {
  int columns = 0, rows = 0, cellheight = 0;
};
Header headerof(Format format, std::span<const std::uint8_t> art);

// What the screen shows of an art file, cut out to be drawn.
struct ShownArt {
  std::vector<std::uint8_t> art;  // the window, in the art's own format; empty: nothing to draw
  int columns = 80;               // libansilove's columns option for `art`
  std::uint64_t textrows = 0;     // rows in the whole art, as libansilove would draw it
  int textcolumns = 0;            // columns in the whole art
  int cellheight = 16;            // the height of a row in pixels
  // Pixel rows from the window's top that libansilove's image of the whole
  // art has; the screen is black below them.
  std::int64_t imagelines = std::numeric_limits<std::int64_t>::max();
};

// The window of `art` that `shape` shows; false, with why libansilove would
// refuse the whole file (or read past its end on it).
bool cut(Format format, std::span<const std::uint8_t> art, const Shape& shape, ShownArt& result, std::string& why);

}  // namespace tools::ansiart
