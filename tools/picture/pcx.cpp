#include "tools/picture/pcx.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/vga.h"

namespace tools::pcx {
namespace {

constexpr std::uint8_t runflag = 0xC0, maxrun = 0x3F;

// Where the run of *p's value that starts at p ends, at `limit` at the
// latest: eight bytes are compared at a time, the first that differs found
// by its place in the word (memory order is the word's low bytes first on
// the little-endian machines the tool is built for).
const std::uint8_t* runend(const std::uint8_t* p, const std::uint8_t* limit) {
  const std::uint8_t value = *p++;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t same = value * 0x0101010101010101u;
    for (; limit - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if (const std::uint64_t differ = word ^ same) return p + std::countr_zero(differ) / 8;
    }
  }
  while (p < limit && *p == value) ++p;
  return p;
}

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
  // takes a count of its own). The rows are coded into room for that left
  // unfilled, so that only the pages the code takes are touched.
  const std::size_t room = 2 * static_cast<std::size_t>(width) * height;
  const std::unique_ptr<std::uint8_t[]> coded(new std::uint8_t[room]);
  std::uint8_t* at = coded.get();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = &indices[static_cast<std::size_t>(y) * width];
    const std::uint8_t* const end = p + width;
    while (p < end) {
      const std::uint8_t value = *p;
      const std::uint8_t* const q = runend(p, p + std::min<std::ptrdiff_t>(maxrun, end - p));
      const auto n = static_cast<std::uint8_t>(q - p);
      if (n > 1 || value >= runflag) *at++ = runflag | n;
      *at++ = value;
      p = q;
    }
  }
  out.reserve(out.size() + static_cast<std::size_t>(at - coded.get()) + 1 + 3 * 256);
  out.insert(out.end(), coded.get(), at);
  out.push_back(paletteblockmarker);
  for (int i = 0; i < 256; ++i) {
    const auto c = i < 16 ? platform::vga::palette[i] : colour::Rgb{0, 0, 0};
    out.insert(out.end(), {c.r, c.g, c.b});
  }
  return out;
}

}  // namespace tools::pcx
