#include "tools/picture/pcx.h"

#include <algorithm>

#include "platform/vga.h"

namespace tools::pcx {
namespace {

constexpr std::uint8_t runflag = 0xC0, maxrun = 0x3F;

void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<std::uint8_t> header() {
  std::vector<std::uint8_t> h(headersize, 0);
  h[0] = zsoft, h[1] = version5, h[2] = runlength, h[3] = eightbits;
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
}  // namespace

std::vector<std::uint8_t> encode(const std::vector<std::uint8_t>& indices) {
  std::vector<std::uint8_t> out = header();
  // Run-length coding at worst doubles a row (each lone byte of 0xC0 or more
  // takes a count of its own); the rows are coded into that room, which is
  // then cut to what they took.
  const std::size_t coded = out.size();
  out.resize(coded + 2 * static_cast<std::size_t>(width) * height);
  std::uint8_t* at = out.data() + coded;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = &indices[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width;) {
      int n = 1;
      while (x + n < width && n < maxrun && row[x + n] == row[x]) ++n;
      if (n > 1 || row[x] >= runflag) *at++ = static_cast<std::uint8_t>(runflag | n);
      *at++ = row[x];
      x += n;
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  out.push_back(paletteblockmarker);
  for (int i = 0; i < 256; ++i) {
    const auto c = i < 16 ? platform::vga::palette[i] : colour::Rgb{0, 0, 0};
    out.insert(out.end(), {c.r, c.g, c.b});
  }
  return out;
}

}  // namespace tools::pcx
