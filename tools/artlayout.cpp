#include "tools/artlayout.h"

#include <algorithm>

namespace tools::ansiart {
namespace {
constexpr std::uint8_t escape = 0x1B, linefeed = 0x0A, carriagereturn = 0x0D, tab = 0x09, endoffile = 0x1A;
constexpr int tabstop = 8;
// XBin's 11-byte header: "XBIN", 0x1A, width, height, font height, flags.
constexpr std::size_t xbinheader = 11;
constexpr std::uint8_t xbinhasfont = 0x02, xbin512 = 0x10;
constexpr std::uint64_t huge = std::uint64_t{1} << 40;  // saturates sums long before they could wrap

std::uint16_t little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t big32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A cursor that only ever goes down: every line feed, wrap and cursor-down
// counts, and an absolute move counts as its target row on top of them all,
// so no mix of moves up and back down can reach a row beyond `rows + highest`.
struct Descent {
  std::uint64_t rows = 0, highest = 0, column = 0;
  int columns;
  explicit Descent(int c) : columns(std::max(c, 1)) {}
  void down(std::uint64_t n) { rows = std::min(rows + n, huge); }
  void jump(std::uint64_t row) { highest = std::max(highest, std::min(row, huge)); }
  void advance(std::uint64_t n) {
    column += std::min(n, huge);
    if (column >= static_cast<std::uint64_t>(columns)) down(column / columns), column %= columns;
  }
  std::uint64_t bound() const { return rows + highest + 1; }
};

// ANSI (and PCBoard, whose @X codes are counted as characters): line feeds,
// CSI n B (down), CSI n C (forward, which may wrap) and CSI row;col H or f.
std::uint64_t ansirows(std::span<const std::uint8_t> art, int columns) {
  Descent cursor(columns);
  for (std::size_t i = 0; i < art.size() && art[i] != endoffile; ++i) {
    const std::uint8_t b = art[i];
    if (b == linefeed) {
      cursor.down(1), cursor.column = 0;
    } else if (b == tab) {
      cursor.advance(tabstop);
    } else if (b == escape && i + 1 < art.size() && art[i + 1] == '[') {
      std::uint64_t first = 0;
      bool infirst = true;
      for (i += 2; i < art.size() && !(art[i] >= 0x40 && art[i] <= 0x7E); ++i) {
        if (art[i] == ';') infirst = false;
        if (infirst && art[i] >= '0' && art[i] <= '9') first = std::min(first * 10 + (art[i] - '0'), huge);
      }
      if (i >= art.size()) break;
      const std::uint64_t n = std::max<std::uint64_t>(first, 1);
      if (art[i] == 'B') cursor.down(n);
      if (art[i] == 'C') cursor.advance(n);
      if (art[i] == 'H' || art[i] == 'f') cursor.jump(n);
    } else if (b != carriagereturn) {
      cursor.advance(1);
    }
  }
  return cursor.bound();
}

// TundraDraw: after its 9-byte header, code 1 moves to a row and column (two
// big-endian 32-bit numbers), codes 2 and 4 set a 24-bit colour and code 6
// both before a character; any other byte is a character.
std::uint64_t tundrarows(std::span<const std::uint8_t> art, int columns) {
  constexpr std::size_t header = 9;
  Descent cursor(columns);
  for (std::size_t i = header; i < art.size(); ++i) {
    const std::uint8_t b = art[i];
    if (b == 1 && i + 8 < art.size()) {
      cursor.jump(big32(&art[i + 1]));
      i += 8;
      continue;
    }
    if (b == 2 || b == 4) i += 4;
    if (b == 6) i += 8;
    if (b == linefeed || b == carriagereturn)
      cursor.down(1), cursor.column = 0;
    else
      cursor.advance(1);
  }
  return cursor.bound();
}

// iCE Draw after its 12-byte header: two bytes a cell, or a run (1, 0, count,
// count's high byte, character, attribute), ahead of its 4096-byte font and
// 48-byte palette.
std::uint64_t icedrawrows(std::span<const std::uint8_t> art, int columns) {
  constexpr std::size_t header = 12;
  std::uint64_t cells = 0;
  for (std::size_t i = header; i + 1 < art.size(); i += 2) {
    if (art[i] == 1 && art[i + 1] == 0 && i + 5 < art.size()) {
      cells += little16(&art[i + 2]);
      i += 4;
    } else {
      ++cells;
    }
  }
  return cells / std::max(columns, 1) + 1;
}
}  // namespace

std::string crashreason(Format format, std::span<const std::uint8_t> art) {
  if (format == Format::xbin && art.size() >= xbinheader && (art[10] & xbin512) && !(art[10] & xbinhasfont))
    return "an XBin of 512 characters without their font, which libansilove cannot draw";
  return "";
}

Header headerof(Format format, std::span<const std::uint8_t> art) {
  constexpr std::size_t icedrawheader = 12;
  constexpr int pcheight = 16;
  if (format == Format::xbin && art.size() >= xbinheader) {
    const int lines = art[9] >= 1 && art[9] <= 32 ? art[9] : pcheight;
    return {little16(&art[5]), little16(&art[7]), (art[10] & xbinhasfont) ? lines : pcheight};
  }
  if (format == Format::icedraw && art.size() >= icedrawheader) return {little16(&art[8]) + 1, 0, pcheight};
  if (format == Format::artworx) return {80, 0, pcheight};
  return {};
}

std::uint64_t rowbound(Format format, std::span<const std::uint8_t> art, int columns) {
  const std::uint64_t cellbytes = 2 * static_cast<std::uint64_t>(std::max(columns, 1));
  switch (format) {
    case Format::ansi:
    case Format::pcboard: return ansirows(art, columns);
    case Format::tundra: return tundrarows(art, columns);
    case Format::icedraw: return icedrawrows(art, columns);
    case Format::xbin: return static_cast<std::uint64_t>(headerof(format, art).rows) + 1;
    case Format::binary:
    case Format::artworx: return art.size() / cellbytes + 1;
  }
  return huge;
}

}  // namespace tools::ansiart
