#include "platform/hosts/stage/palette.h"

#include "platform/vga.h"

namespace platform::palette {

const io::Palette& rgb() {
  static const io::Palette colours = [] {
    io::Palette table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = {vga::palette[i].r, vga::palette[i].g, vga::palette[i].b};
    return table;
  }();
  return colours;
}

}  // namespace platform::palette
