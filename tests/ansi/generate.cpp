// Writes random text-mode art for a differential run against the ansilove
// program: ANSI, PCBoard, binary text, XBin, TundraDraw, iCE Draw and
// Artworx, each with or without a SAUCE record of random fields, into a
// folder, one line a file on standard output: NAME ROW CELLHEIGHT BITS PEEROPTIONS, and
// beside NAME a peer-NAME for ansilove where it must be given another copy.
// What `make` reads otherwise than ansilove on purpose is left out or
// evened out for the peer, each named below.
//   generate FOLDER COUNT SEED [FONTNAME]
// FONTNAME, if given, is a SAUCE font name to leave out as well: one the
// installed ansilove cannot reach.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "tests/ansi/fixtures.h"

namespace {
using ansifixtures::Bytes;
using ansifixtures::SauceFields;

std::mt19937 generator;
int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(generator); }
bool chance(double p) { return std::bernoulli_distribution(p)(generator); }
template <typename T, std::size_t N>
const T& pick(const T (&items)[N]) { return items[between(0, N - 1)]; }
void put(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
void little16(Bytes& out, int v) { out.push_back(static_cast<std::uint8_t>(v)), out.push_back(static_cast<std::uint8_t>(v >> 8)); }
void big32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
// A character that is none of the formats' control bytes.
std::uint8_t glyph() {
  for (;;) {
    const auto c = static_cast<std::uint8_t>(between(0x20, 0xFF));
    if (c != '@' && c != 0x7F) return c;
  }
}
// The VGA's sixteen as 6-bit DAC levels, which every loader scales to the
// palette libansilove draws the other formats in: a palette a file carries
// is one of these, so that no colour needs the nearest of the sixteen.
void vgapalette(Bytes& out) {
  for (int c = 0; c < 16; ++c) {
    const std::uint8_t bright = c >= 8 ? 21 : 0;
    const auto level = [&](int bit) { return static_cast<std::uint8_t>(bright + ((c & bit) ? 42 : 0)); };
    out.insert(out.end(), {level(4), c == 6 ? std::uint8_t{21} : level(2), level(1)});
  }
}
constexpr std::uint32_t vga24[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Bytes ansi() {
  Bytes out;
  const int pieces = between(20, 600);
  for (int i = 0; i < pieces; ++i) {
    switch (between(0, 9)) {
      case 0: put(out, "\x1b[" + std::to_string(between(0, 1)) + ";" + std::to_string(between(30, 37)) + ";" +
                       std::to_string(between(40, 47)) + "m"); break;
      case 1: put(out, pick({"\x1b[0m", "\x1b[1m", "\x1b[5m", "\x1b[7m", "\x1b[m"})); break;
      case 2: put(out, "\r\n"); break;
      case 3: put(out, "\x1b[" + std::to_string(between(0, 30)) + pick({"A", "B", "C", "D"})); break;
      case 4: put(out, "\x1b[" + std::to_string(between(1, 40)) + ";" + std::to_string(between(1, 90)) + "H"); break;
      case 5: put(out, pick({"\t", "\x1b[s", "\x1b[u", "\x1b[K"})); break;
      default:
        for (int n = between(1, 40); n > 0; --n) out.push_back(glyph());
    }
  }
  return out;
}

Bytes pcboard() {
  constexpr char hex[] = "0123456789ABCDEF";
  Bytes out;
  for (int i = between(20, 400); i > 0; --i) {
    switch (between(0, 5)) {
      case 0: put(out, std::string("@X") + hex[between(0, 15)] + hex[between(0, 15)]); break;
      case 1: put(out, "\r\n"); break;
      default:
        for (int n = between(1, 30); n > 0; --n) out.push_back(glyph());
    }
  }
  return out;
}

Bytes cells(int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out.push_back(glyph()), out.push_back(static_cast<std::uint8_t>(between(0, 255)));
  return out;
}

// Returns the art; `cell` is the height of its rows in the picture.
Bytes xbin(int& cell) {
  const int columns = between(1, 200), rows = between(1, 60);
  const int height = pick({0, 8, 14, 16, 16, 32, between(1, 32)});
  const bool palette = chance(0.5), font = chance(0.5), compressed = chance(0.3);
  Bytes out;
  put(out, "XBIN\x1a");
  little16(out, columns), little16(out, rows);
  out.push_back(static_cast<std::uint8_t>(height));
  out.push_back(static_cast<std::uint8_t>((palette ? 1 : 0) | (font ? 2 : 0) | (compressed ? 4 : 0) | (chance(0.3) ? 8 : 0)));
  if (palette) vgapalette(out);
  const int lines = height == 0 ? 16 : height;
  if (font)
    for (int i = 0; i < 256 * lines; ++i) out.push_back(static_cast<std::uint8_t>(between(0, 255)));
  const Bytes body = cells(columns * rows);
  if (!compressed) {
    out.insert(out.end(), body.begin(), body.end());
  } else {
    // Runs of cells as they are (kind 0), up to 64 a run.
    for (std::size_t at = 0; at < body.size(); at += 128) {
      const std::size_t n = std::min<std::size_t>(128, body.size() - at);
      out.push_back(static_cast<std::uint8_t>(n / 2 - 1));
      out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(at), body.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
  }
  cell = font ? lines : 16;
  return out;
}

Bytes tundra() {
  Bytes out = {24};
  put(out, "TUNDRA24");
  for (int i = between(50, 3000); i > 0; --i) {
    if (chance(0.1)) {
      out.insert(out.end(), {6, glyph()});
      big32(out, vga24[between(0, 15)]), big32(out, vga24[between(0, 15)]);
    } else {
      out.push_back(glyph());
    }
  }
  return out;
}

Bytes icedraw() {
  const int rows = between(1, 40);
  Bytes out = {0x04};
  put(out, "1.4");
  little16(out, 0), little16(out, 0), little16(out, 79), little16(out, rows - 1);
  const Bytes body = cells(80 * rows);
  out.insert(out.end(), body.begin(), body.end());
  for (int i = 0; i < 4096; ++i) out.push_back(static_cast<std::uint8_t>(between(0, 255)));
  vgapalette(out);
  return out;
}

// Artworx: a version byte, the EGA's 64 colours (of which artworx.c takes
// the sixteen the VGA shows by default), a font, and rows of 80 cells.
Bytes artworx() {
  Bytes out = {1};
  for (int k = 0; k < 64; ++k) {
    const auto level = [&](int high, int low) {
      return static_cast<std::uint8_t>(((k >> high) & 1) * 42 + ((k >> low) & 1) * 21);
    };
    out.insert(out.end(), {level(2, 5), level(1, 4), level(0, 3)});
  }
  for (int i = 0; i < 4096; ++i) out.push_back(static_cast<std::uint8_t>(between(0, 255)));
  const Bytes body = cells(80 * between(1, 40));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// SAUCE font names: libansilove's, a code page without a font, a name no
// one uses. Left out: those ansilove maps to a font other than the one
// named ("IBM VGA 855", "IBM VGA50 855" and "Amiga Topaz 1").
constexpr const char* fontnames[] = {"IBM VGA",       "IBM VGA50",       "IBM VGA 437",     "IBM VGA50 437",
                                     "IBM VGA 850",   "IBM VGA 866",     "IBM VGA 737",     "Amiga Topaz 2",
                                     "Amiga Topaz 1+", "Amiga MicroKnight", "Amiga mOsOul", "Amiga P0T-NOoDLE",
                                     "IBM EGA",       "Comic Sans",      ""};
bool write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::perror(path.c_str());
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: generate FOLDER COUNT SEED [FONTNAME]\n";
    return 2;
  }
  const std::string folder = argv[1];
  const int count = std::stoi(argv[2]);
  generator.seed(static_cast<unsigned>(std::stoul(argv[3])));
  const std::string unreachable = argc == 5 ? argv[4] : "";
  for (int i = 0; i < count; ++i) {
    const char* extension = pick({"ans", "ans", "ans", "pcb", "bin", "xb", "tnd", "idf", "adf"});
    const std::string kind = extension;
    int cell = 16, bits = 8;
    Bytes art = kind == "ans" ? ansi() : kind == "pcb" ? pcboard() : kind == "bin" ? cells(80 * between(1, 60))
              : kind == "xb"  ? xbin(cell) : kind == "tnd" ? tundra() : kind == "idf" ? icedraw() : artworx();
    std::string peeroptions;
    Bytes file = art, peer;
    bool widthgiven = false;
    if (chance(0.6)) {
      SauceFields f;
      if (chance(0.2)) f.version = pick({"01", "99", "AB", "  "});
      f.datatype = static_cast<std::uint8_t>(chance(0.7) ? 1 : chance(0.5) ? 5 : between(0, 8));
      f.filetype = static_cast<std::uint8_t>(f.datatype == 5 ? between(1, 100) : between(0, 9));
      // binary text keeps SAUCE's own reading of a BinaryText record, which
      // ansilove does not take: it gets none.
      if (kind == "bin" && f.datatype == 5) f.datatype = 1;
      f.tinfo1 = static_cast<std::uint16_t>(pick({40, 80, 80, 132, 160, between(1, 300)}));
      if (kind != "bin" && chance(0.1)) f.tinfo1 = 0;
      // Bits 3-4 at 01 ask for the DOS aspect, which a 640x480 screen does not take.
      f.flags = static_cast<std::uint8_t>(between(0, 7) | (chance(0.2) ? 16 : 0));
      do f.fontname = pick(fontnames);
      while (!unreachable.empty() && f.fontname == unreachable);
      f.commentlines = chance(0.15) ? between(1, 3) : 0;
      // ansilove takes 129 bytes off for the record, whether the byte before it
      // is the end-of-file byte or art; and draws a comment block as art: it
      // gets the same record without comments.
      f.endoffile = true;
      if (f.commentlines > 0) {
        SauceFields plain = f;
        plain.commentlines = 0;
        peer = ansifixtures::withsauce(art, plain);
      }
      const bool ansifamily = f.datatype == 1 && f.filetype <= 2;
      widthgiven = ((ansifamily || (f.datatype == 1 && f.filetype == 8)) || f.datatype == 5) && f.tinfo1 > 0;
      const bool ownfont = kind == "xb" || kind == "idf" || kind == "adf";
      if (ansifamily && ((f.flags >> 1) & 3) == 2 && !ownfont) bits = 9;
      const std::string font = f.fontname;
      const bool named = ansifamily || f.datatype == 5;
      if (named && !ownfont && (font == "IBM VGA50" || font == "IBM VGA50 437")) cell = 8;
      file = ansifixtures::withsauce(art, f);
    }
    // Binary text is 80 columns where nothing gives its width; 160 for ansilove.
    if (kind == "bin" && !widthgiven) peeroptions = "-c 80";
    const std::string name = "g" + std::to_string(i) + "." + kind;
    if (!write(folder + "/" + name, file) || (!peer.empty() && !write(folder + "/peer-" + name, peer))) return 1;
    std::cout << name << " 0 " << cell << " " << bits << " " << peeroptions << "\n";
  }
  return std::cout.flush() ? 0 : 1;
}
