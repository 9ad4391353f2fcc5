// Small text-mode art files written for the tests, each showing one thing
// libansilove and the SAUCE rules must get right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ansifixtures {

using Bytes = std::vector<std::uint8_t>;

struct SauceFields {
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
