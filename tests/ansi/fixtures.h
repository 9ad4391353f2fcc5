// Small text-mode art files written for the tests, each showing one thing
// libansilove and the SAUCE rules must get right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ansifixtures {

using Bytes = std::vector<std::uint8_t>;

struct SauceFields {
  std::string version = "00";                // "SAUCE" and these two characters
  std::uint8_t datatype = 1, filetype = 1;  // character, ANSI
  std::uint16_t tinfo1 = 80, tinfo2 = 25;
  std::uint8_t flags = 0;
  std::string fontname = "IBM VGA";
  int commentlines = 0;  // a COMNT block of this many 64-byte lines
  bool endoffile = true; // the 0x1A before the comments and record
};

// `art` followed by what SAUCE puts after it.
Bytes withsauce(const Bytes& art, const SauceFields& fields);

struct Fixture {
  std::string name;  // file name; its extension gives the format
  Bytes bytes;
  int row = 0;       // the first text row the test shows
  // The ansilove program draws a SAUCE comment block as art: it is given the
  // first `peerlength` bytes alone where that matters (0: the whole file).
  std::size_t peerlength = 0;
  int cellheight = 16;      // ansilove's, for the comparison's offset
  int bits = 8;             // dots a cell, as `ansilove -b` takes them
  std::string peeroptions;  // more options for the ansilove program, where it is told what SAUCE says
};

// An 80x30 ANSI using every foreground on every background.
Bytes pairs();
// Blinking backgrounds, with iCE colours set in SAUCE.
Bytes icecolours();
// Text that wraps at the 40 columns SAUCE gives.
Bytes width40();
// 100 rows, each marked with its number, for a window further down.
Bytes tall();
// 9-pixel letter spacing in SAUCE: 720 pixels across, cut at 640.
Bytes spacing9();
// The IBM VGA50 font in SAUCE: 8x8 cells, 60 rows on the screen.
Bytes vga50();
// Binary text 160 columns wide (SAUCE BinaryText), cut at the right edge.
Bytes widebinary();
// XBin, 80x25, with its own iCE flag.
Bytes xbin();
// Binary text, 160 columns, whose SAUCE comment block would show as a row
// of cells.
Bytes commentedbinary();
// An XBin cut inside its header.
Bytes truncatedxbin();
// SAUCE read as the ansilove program reads it: TInfo1 as the width where it
// takes it (ASCII, ANSi, ANSiMation, TundraDraw) and nowhere else; a
// BinaryText record on ANSI art.
Bytes pcboard40();
Bytes avatar40();
Bytes binarytextonansi();
// A record of version 01, read as a record, on ANSI and on iCE Draw art
// (which would otherwise take its palette and font from the record).
Bytes version01();
Bytes version01icedraw();
// An XBin whose header gives 8-line cells but carries no font: drawn in the
// PC's 16-line font in an image of 8 lines a row.
Bytes xbinnofont8();
// The SAUCE font name "Amiga Topaz 1": the Kickstart 1.x Topaz.
Bytes topaz1();

// Every fixture above but the truncated one, with the row each is shown from.
std::vector<Fixture> all();

// Art built to make a renderer spend gigabytes, read past its buffer or
// write to the terminal through a message, each
// with what `make` must answer: the picture and its note on the art's size
// (two for art both taller and wider than the screen), or a refusal and its
// one reason.
struct Hostile {
  std::string name;  // file name; its extension gives the format
  Bytes bytes;
  bool made;                       // a picture is written
  std::vector<std::string> lines;  // each after "af-zirud-picture: NAME: "
};
std::vector<Hostile> hostile();

// The largest file `make` reads, which the biggest hostile files fill.
constexpr std::size_t largestart = 4u << 20;

}  // namespace ansifixtures
