// Writes one artwork a format and size for bench/ansi.sh, into a folder,
// one line a file on standard output: NAME WHAT. Each small one is a screen
// of 80x25 cells, as most of the scene's files are (2-10 KB); each large one
// 80x500. Cells change colour every few characters, as drawn art does.
//   artfiles FOLDER
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;
constexpr int columns = 80;

void put(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
void little16(Bytes& out, int v) { out.push_back(std::uint8_t(v)), out.push_back(std::uint8_t(v >> 8)); }
// A TundraDraw colour: a zero, then red, green and blue.
void rgb(Bytes& out, std::uint32_t v) { out.insert(out.end(), {0, std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}); }
// The cell's character and attribute: runs of 6 cells in one colour.
std::uint8_t glyphat(int r, int c) { return std::uint8_t("\xB0\xB1\xB2\xDB\xDC\xDF ABCxyz"[(r * 7 + c) % 12]); }
std::uint8_t attributeat(int r, int c) { return std::uint8_t(((r + c / 6) % 15 + 1) | ((r + c / 12) % 8) << 4); }

Bytes ansi(int rows) {
  Bytes out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c % 6 == 0) {
        const int a = attributeat(r, c);
        put(out, "\x1b[" + std::to_string(a >> 3 & 1) + ";" + std::to_string(30 + (a & 7)) + ";" +
                     std::to_string(40 + (a >> 4 & 7)) + "m");
      }
      out.push_back(glyphat(r, c));
    }
    // A full row wraps by itself: a line feed after it would leave one blank.
  }
  return out;
}
Bytes pcboard(int rows) {
  Bytes out;
  const char* hex = "0123456789ABCDEF";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c % 6 == 0) {
        const int a = attributeat(r, c);
        out.insert(out.end(), {'@', 'X', std::uint8_t(hex[a >> 4 & 7]), std::uint8_t(hex[a & 15])});
      }
      out.push_back(glyphat(r, c));
    }
    // A full row wraps by itself: a line feed after it would leave one blank.
  }
  return out;
}
Bytes pairs(int rows) {
  Bytes out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) out.push_back(glyphat(r, c)), out.push_back(attributeat(r, c));
  return out;
}
// A palette of its own, none of it the VGA's sixteen: 6-bit DAC levels.
void ownpalette(Bytes& out) {
  for (int i = 0; i < 16; ++i)
    out.insert(out.end(), {std::uint8_t(i * 4 % 64), std::uint8_t(63 - i * 3), std::uint8_t((i * 11 + 5) % 64)});
}
Bytes xbin(int rows, bool palette) {
  Bytes out;
  put(out, "XBIN\x1a");
  little16(out, columns), little16(out, rows);
  out.push_back(16), out.push_back(palette ? 0x01 : 0x00);
  if (palette) ownpalette(out);
  const Bytes cells = pairs(rows);
  out.insert(out.end(), cells.begin(), cells.end());
  return out;
}
Bytes artworx(int rows) {
  Bytes out{1};
  for (int i = 0; i < 64; ++i) out.insert(out.end(), {std::uint8_t(i % 64), std::uint8_t(i * 2 % 64), std::uint8_t(63 - i)});
  for (int i = 0; i < 4096; ++i) out.push_back(std::uint8_t(i * 37));  // a font of its own
  const Bytes cells = pairs(rows);
  out.insert(out.end(), cells.begin(), cells.end());
  return out;
}
Bytes icedraw(int rows) {
  Bytes out;
  put(out, "\x04" "1.4");
  little16(out, 0), little16(out, 0), little16(out, columns - 1), little16(out, rows - 1);
  const Bytes cells = pairs(rows);
  out.insert(out.end(), cells.begin(), cells.end());
  for (int i = 0; i < 4096; ++i) out.push_back(std::uint8_t(i * 37));
  for (int i = 0; i < 16; ++i) out.insert(out.end(), {std::uint8_t(i * 4), std::uint8_t(i * 2), std::uint8_t(63 - i * 4)});
  return out;
}
Bytes tundra(int rows) {
  Bytes out{24};
  put(out, "TUNDRA24");
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (c % 6 == 0) {
        out.push_back(6), out.push_back(glyphat(r, c));
        rgb(out, 0x203040u + std::uint32_t(r * 0x010203 + c * 0x030201) % 0xFFFFFF);
        rgb(out, 0x102030u * std::uint32_t(c % 5));
      } else {
        out.push_back(glyphat(r, c));
      }
    }
  return out;
}

bool write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) std::perror(path.c_str());
  return bool(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: artfiles FOLDER\n";
    return 2;
  }
  struct Size {
    const char* name;
    int rows;
  };
  for (const Size size : {Size{"small", 25}, Size{"large", 500}}) {
    const std::string s = size.name, what = " 80x" + std::to_string(size.rows);
    struct File {
      std::string name, what;
      Bytes bytes;
    } files[] = {
        {"ansi-" + s + ".ans", "ANSI" + what, ansi(size.rows)},
        {"pcboard-" + s + ".pcb", "PCBoard" + what, pcboard(size.rows)},
        {"binary-" + s + ".bin", "binary text" + what, pairs(size.rows)},
        {"xbin-" + s + ".xb", "XBin" + what, xbin(size.rows, false)},
        {"xbinpalette-" + s + ".xb", "XBin with its own palette" + what, xbin(size.rows, true)},
        {"artworx-" + s + ".adf", "Artworx" + what, artworx(size.rows)},
        {"icedraw-" + s + ".idf", "iCE Draw" + what, icedraw(size.rows)},
        {"tundra-" + s + ".tnd", "TundraDraw" + what, tundra(size.rows)},
    };
    for (const File& f : files) {
      if (!write(std::string(argv[1]) + "/" + f.name, f.bytes)) return 1;
      std::cout << f.name << " " << f.what << "\n";
    }
  }
  return std::cout.flush() ? 0 : 1;
}
