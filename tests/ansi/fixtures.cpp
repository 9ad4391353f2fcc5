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
  put(record, "SAUCE00");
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

Bytes truncatedxbin() {
  Bytes whole = xbin();
  return Bytes(whole.begin(), whole.begin() + 8);
}

std::vector<Fixture> all() {
  return {{"pairs.ans", pairs()},          {"ice.ans", icecolours()},    {"width40.ans", width40()},
          {"tall.ans", tall(), 40},        {"spacing9.ans", spacing9()}, {"vga50.ans", vga50(), 5},
          {"wide.bin", widebinary()},      {"art.xb", xbin()},           {"comment.bin", commentedbinary(), 0, 160 * 5 * 2}};
}

}  // namespace ansifixtures
