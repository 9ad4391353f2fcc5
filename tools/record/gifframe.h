// A frame of the recording as a GIF holds it: the changed box of the screen,
// its colours as places in the file's palette, and GIF's LZW codes for them.
// A pixel that stays as the frame before left it may be written in its own
// colour or in the frame's transparent one, and the coder takes whichever
// continues the string it is matching.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hosts/stage/changedbox.h"

namespace tools::gif {

// The changed box of a screen, row by row in the display's colours, and
// which of its pixels stay as they were; shown for `delay` hundredths.
struct Frame {
  platform::Rect box;
  std::int64_t delay = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> kept;  // 1 where the pixel stays as it was
};

// Where each of the display's 16 colours stands in the file's palette.
using Places = std::array<std::uint8_t, 16>;

// A frame's image data: the codes, and the transparent place, -1 for none.
struct Coded {
  std::vector<std::uint8_t> data;
  int clear = -1;
};

// The frame coded both ways, all of its pixels in their colours, and with the
// kept ones free to be transparent, each at the least code size it allows,
// and the shorter kept: fewer colours take shorter codes, so a frame of white
// text over a dark picture, written in places 0 to 3 of the palette, codes
// in two bits a pixel where 16 colours take four. On the sample, every other
// code size and way of starting a string tried made no frame shorter.
Coded code(const Frame& frame, const Places& places);

// The image data that follows an image descriptor: the minimum code size
// (`bits`, 2 to 8), the codes in sub-blocks of up to 255 bytes, and the empty
// sub-block that ends them. `pixels` are below 1 << bits, except where
// `either` is given and true: such a pixel may be written as `clear` (below
// 1 << bits) instead, and is where its own value is not below 1 << bits.
// `lastcode` is the code after which the coder starts a fresh dictionary
// (at the most 4095, GIF's largest).
std::vector<std::uint8_t> lzw(const std::vector<std::uint8_t>& pixels, int bits, const std::vector<std::uint8_t>* either = nullptr,
                              std::uint8_t clear = 0, int lastcode = 4095);

}  // namespace tools::gif
