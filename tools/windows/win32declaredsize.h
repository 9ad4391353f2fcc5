// The size an image file declares in its header, read from the bytes before
// any decoder sees them: Wine's WIC decodes a whole PNG as it opens it, so
// the tool's pixel limit must hold before a decoder is made. No Windows
// header, so that it is tested with the Linux unit tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tools::win32 {

struct Declared {
  std::int64_t width, height;
};

// The width and height a PNG (IHDR), GIF (its logical screen and each
// image in it is no larger), BMP (its info header) or JPEG (its first frame
// header) declares; none for another format or a header cut short, which
// the decoder's own size then stands for.
std::optional<Declared> declaredsize(std::span<const std::uint8_t> file);

}  // namespace tools::win32
