#include "show/picture.h"

#include <cstdint>

#include "platform/bgi.h"

std::FILE* picturefile = nullptr;

namespace {
constexpr long headersize = 128;
constexpr int runcode = 0xC0;  // both top bits set
constexpr int runlength = 0x3F;
constexpr int rowwidth = 640;

// Where the file cannot seek (a pipe), the header is read past instead, so
// that its bytes are never taken for pixels.
void skipheader() {
  if (std::fseek(picturefile, headersize, SEEK_SET) == 0) return;
  for (long i = 0; i < headersize && std::getc(picturefile) != EOF; ++i) {
  }
}
}  // namespace

void showpicture() {
  if (picturefile == nullptr) return;
  skipheader();
  // 16-bit counters, as the period program had: a run that carries x past 639
  // leaves the row behind until x comes round to 0 again.
  std::int16_t x = 0, y = 0;
  for (int code; (code = std::getc(picturefile)) != EOF;) {
    int count = 1, colour = code;
    if ((code & runcode) == runcode) {
      count = code & runlength;
      if ((colour = std::getc(picturefile)) == EOF) return;
    }
    for (; count > 0; --count, ++x) putpixel(x, y, colour);
    // Checked after the whole run: a run never crosses a row end in a sound file.
    if (x == rowwidth) {
      x = 0;
      ++y;
    }
  }
}
