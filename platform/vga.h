// The VGA adapter in mode 12h (640x480, 16 colours), as the show and the
// graphics library reach it.
//
// Drawing pipeline of a CPU write to segment 0xA000 in write mode 0, the one
// the graphics driver uses (the graphics controller): each enabled plane
// (sequencer Map Mask) takes either the byte or, where Enable Set/Reset has
// its bit, all ones or zeros from Set/Reset; bits clear in the Bit Mask keep
// the plane's latch. A CPU read fills the four latches from the addressed
// byte. Nothing here sets the other write modes or the Data Rotate register's
// rotation and logical functions, so the model has none of them: it stores
// those registers and draws in write mode 0, replace, whatever they hold.
// Four 64 KiB planes, 80 bytes a row, the most significant bit leftmost; pixel
// (x, y) is bit 7 - x % 8 of byte y * 80 + x / 8 in every plane, the four bits
// giving its colour index. Input Status register 1 (port 0x3DA) is computed from
// the emulated clock.
#pragma once

#include <array>
#include <cstdint>

#include "colour/rgb.h"
#include "platform/clock.h"
#include "platform/span.h"

namespace platform {

namespace vga {
constexpr int width = 640;
constexpr int height = 480;
constexpr int bytesperrow = width / 8;
constexpr int planesize = 0x10000;  // 256 KiB of display memory, four planes
constexpr std::uint16_t segment = 0xA000;

// I/O ports of the registers the model has.
constexpr std::uint16_t sequencerindex = 0x3C4, sequencerdata = 0x3C5;
constexpr std::uint16_t graphicsindex = 0x3CE, graphicsdata = 0x3CF;
constexpr std::uint16_t inputstatus1 = 0x3DA;
constexpr std::uint8_t statusdisplaydisabled = 0x01, statusvretrace = 0x08;

// Register indices.
constexpr std::uint8_t seqmapmask = 2;
enum graphicsregister : std::uint8_t {
  gcsetreset = 0, gcenablesetreset = 1, gccolorcompare = 2, gcdatarotate = 3,
  gcreadmapselect = 4, gcmode = 5, gccolordontcare = 7, gcbitmask = 8,
};
constexpr int graphicsregistercount = 9;

// The colours mode 12h shows for indices 0-15 after a BIOS mode set: the
// attribute controller maps them to 0-5, 0x14, 7, 0x38-0x3F and the DAC holds
// the EGA colours there, 6 bits a component in steps of 0x15. Brown is red with
// half green (DAC 2A 15 00), not dark yellow.
extern const colour::Palette palette;
}  // namespace vga

class Vga {
 public:
  explicit Vga(Clock& clock) : clock_(clock) { setmode12h(); }

  // A BIOS mode set: memory cleared, registers at their power-on values (write
  // mode 0, replace, set/reset off, all planes and bits enabled).
  void setmode12h();

  std::uint8_t read(std::uint16_t offset);
  void write(std::uint16_t offset, std::uint8_t value);

  std::uint8_t inportb(std::uint16_t port);
  void outportb(std::uint16_t port, std::uint8_t value);

  // The pixel's colour index as the display shows it, without touching latches.
  std::uint8_t pixel(int x, int y) const;

  // The screen as 640x480 colour indices, refreshed for the rows written since
  // the last call; `changedrows` tells which those were.
  Span changedrows() const { return dirty_; }
  const std::uint8_t* scanout();
  void markallchanged() { dirty_ = {0, vga::height - 1}; }

 private:
  void touch(std::uint16_t offset);

  Clock& clock_;
  std::array<std::array<std::uint8_t, vga::planesize>, 4> planes_{};
  // The offsets written since memory was last cleared; all else is zero.
  int writtenfirst_ = vga::planesize, writtenlast_ = -1;
  std::array<std::uint8_t, 4> latch_{};
  std::uint8_t seqindex_ = 0, mapmask_ = 0x0F;
  std::uint8_t gcindex_ = 0;
  std::array<std::uint8_t, vga::graphicsregistercount> gc_{};
  std::array<std::uint8_t, vga::width * vga::height> frame_{};
  Span dirty_;
};

// Inline: the graphics driver writes its registers through here for every
// pixel, with constant ports that the compiler folds.
inline void Vga::outportb(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case vga::sequencerindex: seqindex_ = value; break;
    case vga::sequencerdata:
      if (seqindex_ == vga::seqmapmask) mapmask_ = value & 0x0F;
      break;
    case vga::graphicsindex: gcindex_ = value; break;
    case vga::graphicsdata:
      if (gcindex_ < vga::graphicsregistercount) gc_[gcindex_] = value;
      break;
    default: break;
  }
}

}  // namespace platform
