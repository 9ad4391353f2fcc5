#include "tests/ansi/fixtures.h"

#include <algorithm>

namespace ansifixtures {
namespace {
constexpr std::uint8_t esc = 0x1B;
// Code page 437 characters that test a font's shapes: full, shaded and half
// blocks, and a box-drawing line that the ninth column extends.
constexpr std::uint8_t fullblock = 0xDB, lightshade = 0xB0, darkshade = 0xB2, lowerhalf = 0xDC, horizontal = 0xC4;

void put(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
void sgr(Bytes& out, const std::string& params) { out.push_back(esc), put(out, "[" + params + "m"); }
void little16(Bytes& out, int v) { out.push_back(static_cast<std::uint8_t>(v)), out.push_back(static_cast<std::uint8_t>(v >> 8)); }

// Foreground 0-15 as ANSI gives it: 30-37, bright through bold.
std::string foreground(int fg) { return (fg >= 8 ? "1;" : "0;") + std::to_string(30 + fg % 8); }

std::uint8_t sample(int i) {
  constexpr std::uint8_t shapes[] = {fullblock, 'A', lightshade, 'g', darkshade, '#', lowerhalf, horizontal};
  return shapes[i % 8];
}

// Binary text cells: character and attribute for each, row by row.
Bytes cells(int columns, int rows) {
  Bytes out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      out.push_back(sample(r + c));
      out.push_back(static_cast<std::uint8_t>((r * 7 + c) & 0xFF));
    }
  return out;
}
}  // namespace

Bytes withsauce(const Bytes& art, const SauceFields& f) {
  Bytes out = art;
  if (f.endoffile) out.push_back(0x1A);
  if (f.commentlines > 0) {
    put(out, "COMNT");
    for (int i = 0; i < f.commentlines * 64; ++i) out.push_back(static_cast<std::uint8_t>(i % 64 == 0 ? '#' : 'C'));
  }
  Bytes record;
  put(record, "SAUCE" + f.version);
  std::string text = "Fixture";
  text.resize(35, ' ');
  put(record, text);
  text = "af-zirud tests";
  text.resize(20, ' ');
  put(record, text);
  put(record, text);
  put(record, "20261222");
  const auto size = static_cast<std::uint32_t>(art.size());
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  record.push_back(f.datatype);
  record.push_back(f.filetype);
  little16(record, f.tinfo1);
  little16(record, f.tinfo2);
  little16(record, 0);
  little16(record, 0);
  record.push_back(static_cast<std::uint8_t>(f.commentlines));
  record.push_back(f.flags);
  std::string font = f.fontname;
  font.resize(22, '\0');
  put(record, font);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

Bytes pairs() {
  Bytes out;
  for (int row = 0; row < 30; ++row)
    for (int column = 0; column < 80; ++column) {
      const int fg = (column + row) % 16, bg = row % 8;
      sgr(out, foreground(fg) + ";" + std::to_string(40 + bg));
      out.push_back(sample(column / 2 + row));
    }
  sgr(out, "0");
  return out;
}

Bytes icecolours() {
  Bytes art;
  for (int bg = 0; bg < 16; ++bg) {
    sgr(art, std::string(bg >= 8 ? "5;" : "0;") + "37;" + std::to_string(40 + bg % 8));
    put(art, "ice ");
    art.push_back(fullblock);
  }
  sgr(art, "0");
  put(art, "\r\n");
  SauceFields f;
  f.flags = 0x01;
  return withsauce(art, f);
}

namespace {
// `count` characters, the i-th `character(i)` in foreground `colour(i)`.
template <class Colour, class Character>
Bytes coloured(int count, Colour colour, Character character) {
  Bytes art;
  for (int i = 0; i < count; ++i) {
    sgr(art, foreground(colour(i)));
    art.push_back(character(i));
  }
  return art;
}
}  // namespace

Bytes width40() {
  const Bytes art = coloured(100, [](int i) { return 1 + i % 15; },
                             [](int i) { return static_cast<std::uint8_t>('0' + i % 10); });
  SauceFields f;
  f.tinfo1 = 40;
  return withsauce(art, f);
}

namespace {
// Rows of different lengths and colours, each starting with its number.
Bytes numberedrows(int rows) {
  Bytes art;
  for (int row = 0; row < rows; ++row) {
    sgr(art, foreground(1 + row % 15) + ";" + std::to_string(40 + row % 8));
    std::string line = "row " + std::to_string(row) + " ";
    line.resize(static_cast<std::size_t>(10 + row % 50), '=');
    put(art, line + "\r\n");
  }
  sgr(art, "0");
  return art;
}
}  // namespace

Bytes tall() { return numberedrows(100); }

Bytes spacing9() {
  const Bytes art = coloured(80, [](int i) { return i % 16; }, [](int i) { return i % 2 ? horizontal : fullblock; });
  SauceFields f;
  f.flags = 0x04;
  return withsauce(art, f);
}

Bytes vga50() {
  const Bytes art = numberedrows(70);
  SauceFields f;
  f.fontname = "IBM VGA50";
  f.tinfo2 = 70;
  return withsauce(art, f);
}

Bytes widebinary() {
  SauceFields f;
  f.datatype = 5, f.filetype = 80;  // BinaryText: FileType is half the width
  f.tinfo1 = 0, f.tinfo2 = 0;
  return withsauce(cells(160, 20), f);
}

Bytes xbin() {
  Bytes out;
  put(out, "XBIN");
  out.push_back(0x1A);
  little16(out, 80);
  little16(out, 25);
  out.push_back(16);
  out.push_back(0x08);  // no palette, no font, uncompressed, iCE colours
  const Bytes body = cells(80, 25);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes commentedbinary() {
  SauceFields f;
  f.datatype = 5, f.filetype = 80;
  f.tinfo1 = 0, f.tinfo2 = 0;
  f.commentlines = 6;  // 389 bytes with "COMNT" and the 0x1A: a whole row of 160 cells and more
  return withsauce(cells(160, 5), f);
}

Bytes pcboard40() {
  Bytes art;
  constexpr char hex[] = "0123456789ABCDEF";
  for (int i = 0; i < 100; ++i) put(art, std::string("@X0") + hex[1 + i % 15] + static_cast<char>('0' + i % 10));
  SauceFields f;
  f.filetype = 4, f.tinfo1 = 40;
  return withsauce(art, f);
}

Bytes avatar40() {
  SauceFields f;
  f.filetype = 5, f.tinfo1 = 40;
  return withsauce(coloured(100, [](int i) { return 1 + i % 15; },
                            [](int i) { return static_cast<std::uint8_t>('0' + i % 10); }),
                   f);
}

Bytes binarytextonansi() {
  // The iCE art, 80 characters a row, in a record that asks for iCE colours,
  // 9-dot cells and the 8x8 font, 160 columns by its FileType and 40 by TInfo1.
  Bytes art = icecolours();
  art.resize(art.size() - 128 - 1);
  SauceFields f;
  f.datatype = 5, f.filetype = 80, f.tinfo1 = 40, f.tinfo2 = 0;
  f.flags = 0x05, f.fontname = "IBM VGA50";
  return withsauce(art, f);
}

Bytes version01() {
  Bytes file = width40();
  file[file.size() - 128 + 5] = '0', file[file.size() - 128 + 6] = '1';
  return file;
}

Bytes xbinnofont8() {
  Bytes out;
  put(out, "XBIN");
  out.push_back(0x1A);
  little16(out, 80);
  little16(out, 40);
  out.push_back(8);
  out.push_back(0x00);  // no palette, no font, uncompressed
  const Bytes body = cells(80, 40);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes topaz1() {
  SauceFields f;
  f.fontname = "Amiga Topaz 1";
  return withsauce(pairs(), f);
}

Bytes truncatedxbin() {
  Bytes whole = xbin();
  return Bytes(whole.begin(), whole.begin() + 8);
}

}  // namespace ansifixtures

namespace ansifixtures {
namespace {
void add(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void big32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
std::string shownrows(std::uint64_t rows, const std::string& lines = "") {
  return std::to_string(rows) + " text rows" + lines + "; rows 0 to 29 are shown";
}
constexpr std::uint32_t farrow = 2000000;  // 2,000,000 rows of 16 lines of 640 pixels: 82 GB of image

// iCE Draw: runs of 255 cells (1, any, count, any, character, attribute)
// from the header to the font, the whole file as large as `make` reads.
Hostile icedrawruns() {
  constexpr std::size_t header = 12, font = 4096, palette = 48, run = 6;
  Bytes out;
  out.push_back(0x04), put(out, "1.4");
  little16(out, 0), little16(out, 0), little16(out, 79), little16(out, 0);  // columns 0 to 79
  const std::size_t runs = (largestart - header - font - palette) / run;
  for (std::size_t i = 0; i < runs; ++i) add(out, {1, 0, 255, 0, fullblock, static_cast<std::uint8_t>(i & 0x7F)});
  out.resize(largestart - font - palette, ' ');
  for (std::size_t i = 0; i < font; ++i) out.push_back(i % 2 ? 0x55 : 0xAA);
  for (std::size_t i = 0; i < palette; ++i) out.push_back(static_cast<std::uint8_t>(i * 4 % 64));
  return {"runs.idf", out, true, {shownrows(runs * 255 / 80, " of 16 lines")}};
}

// PCBoard, where ESC is an ordinary character and every line feed a row.
Hostile pcboardfeeds() {
  Bytes out = {'A'};
  out.insert(out.end(), largestart - 2, '\n');
  out.push_back('B');
  return {"feeds.pcb", out, true, {shownrows(largestart - 1)}};
}

// Dense colour ANSI, a colour sequence before every character.
Hostile plainansi() {
  Bytes out;
  std::uint64_t characters = 0;
  for (int i = 0;; ++i) {
    Bytes cell;
    sgr(cell, foreground(i % 16) + ";" + std::to_string(40 + i / 80 % 8));
    cell.push_back(sample(i));
    if (out.size() + cell.size() > largestart) break;
    out.insert(out.end(), cell.begin(), cell.end());
    ++characters;
  }
  characters += largestart - out.size();
  out.resize(largestart, 'x');
  return {"plain.ans", out, true, {shownrows((characters - 1) / 80 + 1)}};
}

Bytes tundraheader() {
  Bytes out = {24};
  put(out, "TUNDRA24");
  return out;
}
void tundramove(Bytes& out, std::uint32_t row, std::uint32_t column) { out.push_back(1), big32(out, row), big32(out, column); }

// TundraDraw's position code straight to row 2,000,000.
Hostile tundrajump() {
  Bytes out = tundraheader();
  out.push_back('A');
  tundramove(out, farrow, 0);
  out.push_back('B');
  return {"jump.tnd", out, true, {shownrows(farrow)}};
}

// Sequences longer than the 14 bytes libansilove looks ahead for their final
// letter, which it then draws as text: read as moves they would go to row
// 2,000,000.
Hostile longsequences() {
  Bytes out;
  for (int row = 0; row < 40; ++row) put(out, "\x1b[000000000002000000;1Hx\r\n");
  return {"long.ans", out, true, {shownrows(40)}};
}

// libansilove reads on past the 'x' that ends the sequence for a terminal,
// up to the H: a move to row 2,000,000.
Hostile scanpast() {
  Bytes out;
  put(out, "A\x1b[2000000;1xHB");
  return {"scan.ans", out, true, {shownrows(farrow)}};
}

// A position code straight after a foreground code (6 bytes with its
// character), where a reader that takes every colour code as the 10 bytes of
// a both-colours code would step over it; and a 0x01 in a both-colours
// code's unused byte, where a reader that takes every code as 6 bytes would
// see a jump to row 2,147,483,647.
Hostile tundrahidden() {
  Bytes out = tundraheader();
  add(out, {6, 'C', 0, 0xFF, 0xFF, 0xFF, 1, 0x7F, 0xFF, 0xFF});
  add(out, {2, 'A', 0, 0xFF, 0xFF, 0xFF});
  tundramove(out, farrow, 0);
  out.push_back('B');
  return {"hidden.tnd", out, true, {shownrows(farrow)}};
}

void xbinheader(Bytes& out, int columns, int rows, std::uint8_t flags) {
  put(out, "XBIN");
  out.push_back(0x1A);
  little16(out, columns), little16(out, rows);
  out.push_back(16);
  out.push_back(flags);
}

// A compressed XBin that ends three attributes into a run of 64 cells of one
// character: libansilove would read the other 61 from past its buffer.
Hostile xbincutinrun() {
  Bytes out;
  xbinheader(out, 80, 25, 0x04);
  add(out, {0xC0 | 63, fullblock, 0x1F});  // 64 cells of both
  add(out, {0x40 | 63, 'B', 0x1E, 0x2D, 0x3C});
  return {"cutrun.xb", out, false, {"a compressed XBin cut inside a run, which libansilove would read past its end"}};
}

// A real XBin's size: 420 columns of 1265 rows, with its own font and a
// palette (the PC's sixteen colours, as most art carries), compressed in runs
// of up to 64 cells, each cell its own.
Hostile widexbin() {
  constexpr int columns = 420, rows = 1265;
  Bytes out;
  xbinheader(out, columns, rows, 0x01 | 0x02 | 0x04);
  // The VGA's 6-bit levels: 0, 21 and 42 of 63, brown's green at 21.
  for (int c = 0; c < 16; ++c) {
    const std::uint8_t bright = c >= 8 ? 21 : 0;
    const auto level = [&](int bit) { return static_cast<std::uint8_t>(bright + ((c & bit) ? 42 : 0)); };
    add(out, {level(4), c == 6 ? std::uint8_t{21} : level(2), level(1)});
  }
  for (int i = 0; i < 256 * 16; ++i) out.push_back(static_cast<std::uint8_t>(i % 16 < 8 ? 0xFF >> (i % 8) : 0x3C));
  const Bytes body = cells(columns, rows);
  for (std::size_t at = 0; at < body.size(); at += 128) {
    const std::size_t n = std::min<std::size_t>(128, body.size() - at);
    out.push_back(static_cast<std::uint8_t>(n / 2 - 1));
    out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(at), body.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return {"wide.xb", out, true,
          {shownrows(rows, " of 16 lines"), "3360 pixels wide (420 columns of 8); the 80 columns at the left are shown"}};
}

// A SAUCE font name that would set the terminal's title and clear its
// screen, were it written raw.
Hostile terminalfont() {
  SauceFields f;
  f.fontname = "\x1b]0;owned\x07\x1b[2J";
  return {"font.ans", withsauce(pairs(), f), true,
          {R"(SAUCE names the font "\x1b]0;owned\x07\x1b[2J", which libansilove lacks; IBM VGA is used)"}};
}
}  // namespace

std::vector<Hostile> hostile() {
  return {icedrawruns(),  pcboardfeeds(), plainansi(),    tundrajump(), longsequences(),
          scanpast(),     tundrahidden(), xbincutinrun(), widexbin(),   terminalfont()};
}


namespace {
// The tall fixtures below: 100 rows of 80 cells in the other formats.
constexpr int tallrows = 100;

Bytes tallbinary() {
  SauceFields f;
  f.datatype = 5, f.filetype = 40;  // BinaryText of 80 columns
  f.tinfo1 = 0, f.tinfo2 = 0;
  return withsauce(cells(80, tallrows), f);
}

Bytes tallpcboard() {
  Bytes art;
  constexpr char hex[] = "0123456789ABCDEF";
  for (int row = 0; row < tallrows; ++row) {
    put(art, std::string("@X") + hex[row % 8] + hex[1 + row % 15]);
    std::string line = "row " + std::to_string(row) + " ";
    line.resize(static_cast<std::size_t>(10 + row % 50), '=');
    put(art, line + "\r\n");
  }
  return art;
}

// TundraDraw: plain characters, a code of both colours (24-bit, here the
// VGA's own sixteen) before every seventh.
Bytes talltundra() {
  constexpr std::uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  Bytes out = tundraheader();
  for (int i = 0; i < tallrows * 80; ++i) {
    const std::uint8_t glyph = sample(i);
    if (i % 7 == 0) {
      add(out, {6, glyph});
      big32(out, vga[i % 16]), big32(out, vga[i / 7 % 8]);
    } else {
      out.push_back(glyph);
    }
  }
  return out;
}

// iCE Draw: pairs, with a run of a few cells every tenth, its own font and
// the PC's palette.
Bytes tallicedraw() {
  Bytes out;
  out.push_back(0x04), put(out, "1.4");
  little16(out, 0), little16(out, 0), little16(out, 79), little16(out, tallrows - 1);
  const Bytes body = cells(80, tallrows);
  for (std::size_t cell = 0; cell < body.size() / 2;) {
    if (cell % 10 == 0 && cell + 4 <= body.size() / 2) {
      add(out, {1, 0, 4, 0, body[2 * cell], body[2 * cell + 1]});
      cell += 4;
    } else {
      add(out, {body[2 * cell], body[2 * cell + 1]});
      ++cell;
    }
  }
  for (int i = 0; i < 256 * 16; ++i) out.push_back(static_cast<std::uint8_t>(i % 16 < 8 ? 0xFF << (i % 8) : 0x66));
  for (int c = 0; c < 16; ++c) {
    const std::uint8_t bright = c >= 8 ? 21 : 0;
    const auto level = [&](int bit) { return static_cast<std::uint8_t>(bright + ((c & bit) ? 42 : 0)); };
    add(out, {level(4), c == 6 ? std::uint8_t{21} : level(2), level(1)});
  }
  return out;
}
}  // namespace

Bytes version01icedraw() {
  SauceFields f;
  f.version = "01", f.datatype = 7, f.filetype = 0, f.tinfo1 = 0, f.tinfo2 = 0, f.fontname = "";
  return withsauce(tallicedraw(), f);
}

std::vector<Fixture> all() {
  const std::size_t pairslength = pairs().size();
  return {{"pairs.ans", pairs()},
          {"ice.ans", icecolours()},
          {"width40.ans", width40()},
          {"tall.ans", tall(), 40},
          {"spacing9.ans", spacing9(), 0, 0, 16, 9},
          {"vga50.ans", vga50(), 5, 0, 8},
          {"wide.bin", widebinary()},
          {"art.xb", xbin()},
          {"comment.bin", commentedbinary(), 0, 160 * 5 * 2},
          {"tall.txt", tall(), 70},
          // The ansilove program takes binary text as 160 columns, whatever
          // SAUCE's FileType says: it gets the art alone and its width.
          {"tall.bin", tallbinary(), 55, 80 * tallrows * 2, 16, 8, "-c 80"},
          {"tall.pcb", tallpcboard(), 40},
          {"tall.tnd", talltundra(), 40},
          {"tall.idf", tallicedraw(), 40},
          {"wide.xb", widexbin().bytes, 600},
          {"width40.pcb", pcboard40()},
          {"width40-avatar.ans", avatar40()},
          {"binarytext.ans", binarytextonansi(), 0, 0, 8},
          {"version01.ans", version01()},
          {"version01.idf", version01icedraw(), 40},
          {"nofont8.xb", xbinnofont8(), 5},
          {"nofont8-top.xb", xbinnofont8()},
          // ansilove maps this name to a font it does not have and draws IBM
          // VGA: it gets the art alone and the font the name means.
          {"topaz1.ans", topaz1(), 0, pairslength, 16, 8, "-f topaz500"}};
}

}  // namespace ansifixtures
