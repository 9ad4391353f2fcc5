/*
 * Writes a 640x480 picture of colour indices as a PCX file, and judges an existing file by walking
 * its run-length codes as pixel positions, without drawing. Both sides share the code format: a
 * byte with its top two bits set holds a count in the low six, and the colour byte follows. The
 * check gathers problems, which spoil the picture, apart from notes, which do not. It returns
 * early where the codes after that point could no longer be placed.
 */
#include "tools/pcx.h"

#include <algorithm>

#include "platform/vga.h"

namespace tools::pcx {
namespace {

constexpr std::uint8_t runflag = 0xC0, maxrun = 0x3F;

// Low byte first, as PCX stores its words: 639 is 0x027F and goes out as 0x7F, 0x02. The value
// must fit in 16 bits.
void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
int get16(const std::vector<std::uint8_t>& file, std::size_t at) { return file[at] | file[at + 1] << 8; }

std::vector<std::uint8_t> header() {
  std::vector<std::uint8_t> h(headersize, 0);
  h[0] = 0x0A;  // ZSoft
  h[1] = 5;     // version 3.0 with palette information
  h[2] = 1;     // run-length encoded
  h[3] = 8;     // bits per pixel and plane
  // The header holds the last column and row, not the size, so 639 and 479; the first column and
  // row at offsets 4 and 6 stay zero.
  put16(h, 8, width - 1);
  put16(h, 10, height - 1);
  put16(h, 12, 96);
  put16(h, 14, 96);
  for (int i = 0; i < 16; ++i) {  // the 16-colour header palette as well
    h[16 + 3 * i] = platform::vga::palette[i].r;
    h[17 + 3 * i] = platform::vga::palette[i].g;
    h[18 + 3 * i] = platform::vga::palette[i].b;
  }
  h[65] = 1;  // planes
  put16(h, 66, width);
  put16(h, 68, 1);  // colour palette
  return h;
}

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
}  // namespace

std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& indices) {
  std::vector<std::uint8_t> out = header();
  for (int y = 0; y < height; ++y) {
    // The indices must hold width * height entries, row after row; nothing here tests that.
    const std::uint8_t* row = &indices[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width;) {
      int n = 1;
      while (x + n < width && n < maxrun && row[x + n] == row[x]) ++n;
      // A lone byte of 0xC0 or above would read as a run code, so it goes out as a run of one:
      // 0xC5 becomes 0xC1, 0xC5. A row of one colour takes ten runs of 63 and one of 10.
      if (n > 1 || row[x] >= runflag) out.push_back(static_cast<std::uint8_t>(runflag | n));
      out.push_back(row[x]);
      x += n;
    }
  }
  out.push_back(paletteblockmarker);
  for (int i = 0; i < 256; ++i) {
    const auto c = i < 16 ? platform::vga::palette[i] : platform::vga::Rgb{0, 0, 0};
    out.insert(out.end(), {c.r, c.g, c.b});
  }
  return out;
}

Report check(const std::vector<std::uint8_t>& file) {
  Report report;
  // Also keeps the header reads below, up to offset 67, inside the file.
  if (file.size() <= static_cast<std::size_t>(headersize)) {
    report.problems.push_back("no picture data after the 128-byte header: the screen stays black");
    return report;
  }
  if (file[0] != 0x0A) {
    report.notes.push_back("the header is not a PCX header; the show never reads it");
  } else {
    const int w = get16(file, 8) - get16(file, 4) + 1, h = get16(file, 10) - get16(file, 6) + 1;
    const int bits = file[3], planes = file[65], perline = get16(file, 66);
    if (bits != 8 || planes != 1)
      report.problems.push_back("the header says " + std::to_string(planes) + " plane(s) of " + std::to_string(bits) +
                                " bit(s) a pixel; the show reads one byte a pixel, so this shows as noise");
    if (w != width || perline != width)
      report.problems.push_back("the header says " + std::to_string(w) + " pixels and " + std::to_string(perline) +
                                " bytes a row; the show always draws 640 pixels a row");
    if (h != height)
      report.notes.push_back("the header says " + std::to_string(h) + " rows; the show decodes to the end of the file");
  }

  // A palette block, if any, is the last 769 bytes and starts with 0x0C; the
  // pixel codes are what comes before it.
  const bool palette = file.size() >= headersize + static_cast<std::size_t>(paletteblocksize) &&
                       file[file.size() - paletteblocksize] == paletteblockmarker;
  const std::size_t end = palette ? file.size() - paletteblocksize : file.size();

  // The place where the next code starts to draw; above15 counts codes, not pixels.
  long x = 0, y = 0, above15 = 0;
  std::string firstabove15;
  std::size_t i = headersize;
  while (i < end && y < height) {
    int n = 1, v = file[i++];
    if ((v & runflag) == runflag) {
      // The count may be 0: such a run still takes its colour byte but moves nothing, and its
      // colour is not judged.
      n = v & maxrun;
      if (i == end) {
        report.problems.push_back("the file ends in a run code with no colour byte after it");
        return report;
      }
      v = file[i++];
    }
    if (v > 15 && n > 0 && above15++ == 0)
      firstabove15 = at(static_cast<int>(x), static_cast<int>(y)) + ", value " + std::to_string(v);
    if (x + n > width) {
      report.problems.push_back("a run of " + std::to_string(n) + " from " + at(static_cast<int>(x), static_cast<int>(y)) +
                                " crosses the end of the row; the show leaves the row there and draws the rest off-screen");
      return report;
    }
    x += n;
    // A row ends only when a run lands exactly on column 640; longer runs have returned above.
    if (x == width) x = 0, ++y;
  }
  if (above15 > 0)
    report.problems.push_back(std::to_string(above15) + " code(s) give colour values above 15 (the first at " +
                              firstabove15 + "); the show uses only their low four bits");
  // Here either the codes ran out before row 480, or the picture is whole and i stands at the
  // first byte after it.
  if (y < height) {
    report.problems.push_back("the picture data covers " + std::to_string(y) + " of 480 rows; the rows below stay black" +
                              (palette ? ", and the palette block shows as a strip of stray pixels under the picture" : ""));
  } else if (i < end) {
    report.problems.push_back(std::to_string(end - i) +
                              " byte(s) after row 479 are not a palette block; the show decodes them below the screen");
  } else if (palette) {
    report.notes.push_back("a 256-colour palette block follows the picture; the show decodes it below the screen");
  }
  return report;
}

}  // namespace tools::pcx
