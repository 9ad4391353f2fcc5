#include "tools/record/y4m.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "io/failure.h"
#include "platform/vga.h"

namespace tools {
namespace {
using platform::vga::height;
using platform::vga::width;
constexpr std::size_t planesize = static_cast<std::size_t>(width) * height;

// 640x480 is standard definition, where players and encoders take an untagged
// matrix to be BT.601; limited range is what they assume without a tag and
// XCOLORRANGE=LIMITED says so to ffmpeg. The VGA's frame rate, 25.175 MHz /
// 420,000 = 59.9405 Hz, is written as the video rate 60000/1001 (59.9401 Hz,
// 7 ppm slower): one display frame is one video frame. Square pixels, 4:3.
constexpr char header[] = "YUV4MPEG2 W640 H480 F60000:1001 Ip A1:1 C444 XCOLORRANGE=LIMITED\n";
constexpr char frameheader[] = "FRAME\n";

std::uint8_t quantize(double value) { return static_cast<std::uint8_t>(std::lround(value)); }

Ycbcr convert(colour::Rgb rgb) {
  // BT.601: Kr = 0.299, Kb = 0.114; Y' in 219 steps from 16, Cb and Cr in 224 around 128.
  constexpr double kr = 0.299, kb = 0.114, kg = 1 - kr - kb;
  const double r = rgb.r / 255.0, g = rgb.g / 255.0, b = rgb.b / 255.0;
  const double luma = kr * r + kg * g + kb * b;
  return {quantize(16 + 219 * luma), quantize(128 + 224 * (b - luma) / (2 * (1 - kb))),
          quantize(128 + 224 * (r - luma) / (2 * (1 - kr)))};
}

bool put(std::FILE* out, const void* bytes, std::size_t size, std::string& why) {
  if (std::fwrite(bytes, 1, size, out) == size) return true;
  return io::failwith(why, std::string("writing the video: ") + std::strerror(errno ? errno : EIO));
}
}  // namespace

const std::array<Ycbcr, 16>& ycbcrpalette() {
  static const std::array<Ycbcr, 16> table = [] {
    std::array<Ycbcr, 16> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = convert(platform::vga::palette[i]);
    return t;
  }();
  return table;
}

bool Y4mWriter::repeat(std::int64_t until, std::string& why) {
  for (; written_ < until; ++written_)
    if (!put(out_, frameheader, sizeof frameheader - 1, why) || !put(out_, planes_.data(), planes_.size(), why))
      return false;
  return true;
}

bool Y4mWriter::show(std::int64_t frame, const std::uint8_t* indices, std::string& why) {
  if (planes_.empty()) {
    if (!put(out_, header, sizeof header - 1, why)) return false;
    planes_.resize(3 * planesize);
  } else if (!repeat(frame, why)) {
    return false;
  }
  const auto& table = ycbcrpalette();
  for (std::size_t i = 0; i < planesize; ++i) {
    const Ycbcr c = table[indices[i] & 0x0F];
    planes_[i] = c.y;
    planes_[planesize + i] = c.cb;
    planes_[2 * planesize + i] = c.cr;
  }
  return true;
}

bool Y4mWriter::finish(std::int64_t frames, std::string& why) {
  if (planes_.empty()) return io::failwith(why, "no frames to write");
  return repeat(frames, why);
}

}  // namespace tools
