#include "platform/vga.h"

#include <algorithm>

namespace platform {

using namespace vga;

// DAC values 0x00, 0x2A, 0x15, 0x3F widened from 6 to 8 bits (v << 2 | v >> 4).
constexpr std::uint8_t o = 0x00, a = 0xAA, h = 0x55, f = 0xFF;
const colour::Palette vga::palette = {{
    {o, o, o}, {o, o, a}, {o, a, o}, {o, a, a},   // black, blue, green, cyan
    {a, o, o}, {a, o, a}, {a, h, o}, {a, a, a},   // red, magenta, brown, light grey
    {h, h, h}, {h, h, f}, {h, f, h}, {h, f, f},   // dark grey, light blue, light green, light cyan
    {f, h, h}, {f, h, f}, {f, f, h}, {f, f, f},   // light red, light magenta, yellow, white
}};

void Vga::setmode12h() {
  if (writtenfirst_ <= writtenlast_)
    for (auto& plane : planes_) std::fill(plane.begin() + writtenfirst_, plane.begin() + writtenlast_ + 1, 0);
  writtenfirst_ = planesize;
  writtenlast_ = -1;
  latch_.fill(0);
  seqindex_ = gcindex_ = 0;
  mapmask_ = 0x0F;
  gc_.fill(0);
  gc_[gccolordontcare] = 0x0F;
  gc_[gcbitmask] = 0xFF;
  // frame_ needs no clearing: every row is marked changed, so the next
  // scanout draws it all again from the planes.
  markallchanged();
}

std::uint8_t Vga::read(std::uint16_t offset) {
  for (int p = 0; p < 4; ++p) latch_[p] = planes_[p][offset];
  if (!(gc_[gcmode] & 0x08)) return latch_[gc_[gcreadmapselect] & 3];
  // Read mode 1: a bit is set where the pixel's colour matches Color Compare in
  // the planes that Color Don't Care selects.
  std::uint8_t match = 0xFF;
  for (int p = 0; p < 4; ++p) {
    if (!(gc_[gccolordontcare] & (1 << p))) continue;
    const std::uint8_t want = (gc_[gccolorcompare] & (1 << p)) ? 0xFF : 0x00;
    match &= static_cast<std::uint8_t>(~(latch_[p] ^ want));
  }
  return match;
}

void Vga::write(std::uint16_t offset, std::uint8_t value) {
  const std::uint8_t mask = gc_[gcbitmask];
  for (int p = 0; p < 4; ++p) {
    if (!(mapmask_ & (1 << p))) continue;
    const std::uint8_t bit = static_cast<std::uint8_t>(1 << p);
    const std::uint8_t data = (gc_[gcenablesetreset] & bit) ? ((gc_[gcsetreset] & bit) ? 0xFF : 0x00) : value;
    std::uint8_t& cell = planes_[p][offset];
    cell = static_cast<std::uint8_t>((data & mask) | (latch_[p] & ~mask));
  }
  touch(offset);
}

void Vga::touch(std::uint16_t offset) {
  writtenfirst_ = std::min<int>(writtenfirst_, offset);
  writtenlast_ = std::max<int>(writtenlast_, offset);
  const int row = offset / bytesperrow;
  if (row >= height) return;  // off-screen memory is stored but never shown
  if (dirty_.empty()) {
    dirty_ = {row, row};
  } else {
    if (row < dirty_.first) dirty_.first = row;
    if (row > dirty_.last) dirty_.last = row;
  }
}

std::uint8_t Vga::inportb(std::uint16_t port) {
  switch (port) {
    case sequencerindex: return seqindex_;
    case sequencerdata: return seqindex_ == seqmapmask ? mapmask_ : 0;
    case graphicsindex: return gcindex_;
    case graphicsdata: return gcindex_ < graphicsregistercount ? gc_[gcindex_] : 0;
    case inputstatus1: {
      const nanoseconds now = clock_.now();
      std::uint8_t status = 0;
      if (displaydisabled(now)) status |= statusdisplaydisabled;
      if (invretrace(now)) status |= statusvretrace;
      // A program that polls for retrace would read this port thousands of
      // times until the beam gets there; the model spends that time in one step,
      // so the next read finds the retrace begun and the host can sleep.
      else clock_.advanceto(nextvretrace(now));
      return status;
    }
    default: return 0xFF;  // nothing answers on the bus
  }
}

std::uint8_t Vga::pixel(int x, int y) const {
  const int offset = y * bytesperrow + x / 8;
  const int shift = 7 - x % 8;
  std::uint8_t colour = 0;
  for (int p = 0; p < 4; ++p) colour |= static_cast<std::uint8_t>(((planes_[p][offset] >> shift) & 1) << p);
  return colour;
}

const std::uint8_t* Vga::scanout() {
  for (int y = dirty_.first; y <= dirty_.last; ++y) {
    std::uint8_t* out = &frame_[static_cast<std::size_t>(y) * width];
    for (int b = 0; b < bytesperrow; ++b) {
      const int offset = y * bytesperrow + b;
      const unsigned p0 = planes_[0][offset], p1 = planes_[1][offset];
      const unsigned p2 = planes_[2][offset], p3 = planes_[3][offset];
      for (int bit = 7; bit >= 0; --bit)
        *out++ = static_cast<std::uint8_t>(((p0 >> bit) & 1) | (((p1 >> bit) & 1) << 1) |
                                           (((p2 >> bit) & 1) << 2) | (((p3 >> bit) & 1) << 3));
    }
  }
  dirty_ = {};
  return frame_.data();
}

}  // namespace platform
