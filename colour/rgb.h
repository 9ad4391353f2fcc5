// A colour as a PNG file and a VGA's DAC (widened to 8 bits) both hold it,
// and the 16 of a 16-colour screen: below the machine model and the io library
// alike, so that each speaks of colours without knowing the other.
#pragma once

#include <array>
#include <cstdint>

namespace colour {

struct Rgb {
  std::uint8_t r, g, b;
};
using Palette = std::array<Rgb, 16>;

}  // namespace colour
