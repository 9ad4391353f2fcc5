// The display's 16 colours as everything outside the model takes them: the
// RGB table that PNG files are written with, and a host's own pixel values,
// each made once from the VGA model's palette.
#pragma once

#include <array>
#include <cstdint>

#include "colour/rgb.h"

namespace platform::palette {

// The VGA's palette after a mode set.
const colour::Palette& rgb();

// The 16 colours in a host's pixel format: `map(r, g, b)` once for each.
template <typename Map>
std::array<std::uint32_t, 16> pixels(Map map) {
  std::array<std::uint32_t, 16> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = map(rgb()[i].r, rgb()[i].g, rgb()[i].b);
  return values;
}

}  // namespace platform::palette
