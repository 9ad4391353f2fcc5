#include "platform/textmode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/textfont.h"
#include "platform/vga.h"

namespace platform::textmode {
namespace {

// Mode 3 on a VGA, as the BIOS sets it:
// - The 28.322 MHz dot clock (Miscellaneous Output 0x67, clock select 1) drives
//   9-dot characters: 100 character clocks a line (Horizontal Total 0x5F + 5),
//   so 900 dots, 720 of them shown; 449 lines a frame (Vertical Total 0x1BF + 2),
//   400 shown. A frame lasts 900 x 449 / 28.322 MHz = 14.268 ms (70.087 Hz); one
//   dot is 1e9 / 28,322,000 ns = 500,000 / 14,161 ns, kept as that fraction so
//   that blink times never drift.
// - The CRTC counts frames and blinks from that count: the cursor toggles every
//   8 frames, characters whose attribute has bit 7 every 16 (Attribute Mode
//   Control 0x0C has bit 3 set: bit 7 blinks rather than brightening the
//   background, which takes bits 4-6 only). The card's counter runs free, so
//   the phase at a mode set is whatever it was; ours starts there with the
//   cursor and blinking characters shown (frames 0-7 and 0-15).
// - The cursor is the BIOS default for an 8x16 font: Cursor Start (CRTC 0x0A)
//   0x0D, Cursor End (0x0B) 0x0E, so scan lines 13 and 14 of the cell, drawn in
//   the cell's foreground colour.
// - The ninth dot of each character is the background, except that with Line
//   Graphics Enable (Attribute Mode Control bit 2, set) codes 0xC0-0xDF repeat
//   their eighth dot there. We draw no glyphs for those codes, so no character
//   ever has a ninth dot; the cursor covers the whole box, ninth dot included.
// - Colours are indices into vga::palette: the BIOS loads the same attribute
//   palette registers and DAC colours for mode 3 as for mode 12h.
constexpr std::int64_t dotclockhz = 28'322'000;
constexpr std::int64_t dotsperline = 900;
constexpr std::int64_t linesperframe = 449;
constexpr std::int64_t dotsperframe = dotsperline * linesperframe;  // 404,100
constexpr std::int64_t nsperdotnum = 500'000;
constexpr std::int64_t nsperdotden = 14'161;
static_assert(nsperdotnum * dotclockhz == second * nsperdotden);
// A frame is nsperframenum / nsperframeden ns = 14,268,060.2 ns.
constexpr std::int64_t nsperframenum = dotsperframe * nsperdotnum;
constexpr std::int64_t nsperframeden = nsperdotden;
constexpr std::int64_t cursorblinkframes = 8;
constexpr std::int64_t characterblinkframes = 16;
constexpr int cursorfirstline = 0x0D, cursorlastline = 0x0E;

constexpr int shownrows = height / cellheight;  // 25
constexpr std::uint8_t blinkbit = 0x80;
// On the 4:3 tube a cell's glyph dots take the graphics' 8 pixels: 80 of them
// are the 640 columns, the blank ninth dot left out.
constexpr int shownglyphdots = cellwidth - 1;
static_assert(width / cellwidth * shownglyphdots == vga::width);

std::int64_t framesat(nanoseconds t) { return periodsat(t, nsperframenum, nsperframeden); }
nanoseconds timeofframe(std::int64_t frames) { return timeofperiod(frames, nsperframenum, nsperframeden); }

struct Phase {
  bool cursorshown, blinkingshown;
};

Phase phaseat(nanoseconds elapsed) {
  const std::int64_t frames = framesat(std::max<nanoseconds>(elapsed, 0));
  return {frames / cursorblinkframes % 2 == 0, frames / characterblinkframes % 2 == 0};
}

// Each glyph row widened to eight bytes, 0xFF where a dot is set, the leftmost
// dot at the lowest address: a scan line of a cell is then two masks and a copy.
constexpr std::array<std::uint64_t, 256> dotmasks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int x = 0; x < textfont::glyphwidth; ++x)
      if (bits << x & 0x80) {
        const int byte = std::endian::native == std::endian::little ? x : textfont::glyphwidth - 1 - x;
        masks[bits] |= std::uint64_t{0xFF} << (8 * byte);
      }
  return masks;
}();
constexpr std::uint64_t everybyte = 0x0101'0101'0101'0101;

// One scan line of a cell: the glyph's eight dots, then the ninth.
void drawline(std::uint8_t bits, std::uint8_t foreground, std::uint8_t background, bool ninthset,
              std::uint8_t* out) {
  const std::uint64_t mask = dotmasks[bits];
  const std::uint64_t dots = (foreground * everybyte & mask) | (background * everybyte & ~mask);
  std::memcpy(out, &dots, sizeof dots);
  out[textfont::glyphwidth] = ninthset ? foreground : background;
}

void drawcell(const Console::Cell& cell, bool blinkingshown, bool cursorhere, std::uint8_t* out) {
  const std::uint8_t foreground = cell.attribute & 0x0F, background = (cell.attribute >> 4) & 0x07;
  const bool glyphshown = blinkingshown || !(cell.attribute & blinkbit);
  const textfont::Glyph& glyph = textfont::glyph(static_cast<unsigned char>(cell.c));
  for (int line = 0; line < cellheight; ++line, out += width) {
    const bool cursorline = cursorhere && line >= cursorfirstline && line <= cursorlastline;
    drawline(cursorline ? 0xFF : glyphshown ? glyph[line] : 0, foreground, background, cursorline, out);
  }
}

}  // namespace

void draw(const Console& console, nanoseconds elapsed, std::uint8_t* indices) {
  const Phase phase = phaseat(elapsed);
  const int rows = std::min(console.rows(), shownrows);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < text::columns; ++column) {
      const bool cursorhere =
          phase.cursorshown && row == console.cursorrow() && column == console.cursorcolumn();
      drawcell(console.cell(row, column), phase.blinkingshown, cursorhere,
               indices + row * cellheight * width + column * cellwidth);
    }
  std::fill(indices + rows * cellheight * width, indices + width * height, 0);
}

nanoseconds nextchange(nanoseconds elapsed) {
  if (elapsed < 0) return 0;
  const std::int64_t toggles = framesat(elapsed) / cursorblinkframes + 1;
  return timeofframe(toggles * cursorblinkframes);
}


int lineat(int y, int scale) { return y * height / (vga::height * scale); }

int dotat(int x, int scale) {
  const int cellpixels = shownglyphdots * scale;
  return x / cellpixels * cellwidth + x % cellpixels / scale;
}

void at640x480(const std::uint8_t* dots, std::uint8_t* screen) {
  for (int y = 0; y < vga::height; ++y) {
    const std::uint8_t* line = dots + static_cast<std::size_t>(lineat(y, 1)) * width;
    for (int x = 0; x < vga::width; ++x) *screen++ = line[dotat(x, 1)];
  }
}

}  // namespace platform::textmode
