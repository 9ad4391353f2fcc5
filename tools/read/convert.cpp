#include "tools/read/convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/vga.h"
#include "tools/read/remembered.h"

namespace tools {
namespace {
using platform::vga::palette;
constexpr int W = platform::vga::width, H = platform::vga::height;

struct Linear {
  float r, g, b;
};
struct Lab {
  float l, a, b;
};

float tolinear(std::uint8_t c) {
  const float v = static_cast<float>(c) / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// The cube root of 0 to 1 to float precision (within 3e-7 of it), four
// times as fast as std::cbrt, which takes most of a pixel's time: the
// exponent divided by three in the bits gives a first guess within 5 %,
// and two of Halley's steps, each cubing the error, the rest.
// The bits of one type read as another of the same size (std::bit_cast,
// which not every C++ library this builds with has yet).
template <typename To, typename From>
To bitsas(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

float cuberoot(float x) {
  if (x <= 0) return 0;
  constexpr std::uint32_t bias = 709921077;  // 127 * 2^23 * 2/3, less a little for the mantissa
  float y = bitsas<float>(bitsas<std::uint32_t>(x) / 3 + bias);
  for (int step = 0; step < 2; ++step) {
    const float cube = y * y * y;
    y *= (cube + 2 * x) / (2 * cube + x);
  }
  return y;
}

// Björn Ottosson's OKLab, from linear sRGB.
Lab tolab(Linear c) {
  const float l = cuberoot(0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b);
  const float m = cuberoot(0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b);
  const float s = cuberoot(0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

float chromaof(Lab c) { return std::sqrt(c.a * c.a + c.b * c.b); }

// OKLab's a and b are scaled for colours that have a hue. Next to a grey the
// eye takes any hue as a larger step than its chroma there says (CIEDE2000
// weighs chroma up near neutral; deltaE OK2 doubles a and b): the plain
// distance finds the grey (130,130,130) nearer cyan (0,170,170), whose
// lightness is closer, than light grey. So the difference in chroma weighs
// up to four times (twice the distance) for a grey source, less as the
// source has more, and as OKLab's own from a chroma of 0.1 (a pale colour:
// the palette's chromatic ones have 0.11 to 0.27).
constexpr float neutralweight = 3, neutralchroma = 0.1f;

struct Palette {
  std::array<Linear, 16> linear;
  // OKLab and chroma, a list each, so that the 16 distances are worked out
  // side by side in vector registers.
  std::array<float, 16> l, a, b, chroma;
  Palette() {
    for (int i = 0; i < 16; ++i) {
      linear[i] = {tolinear(palette[i].r), tolinear(palette[i].g), tolinear(palette[i].b)};
      const Lab c = tolab(linear[i]);
      l[i] = c.l, a[i] = c.a, b[i] = c.b, chroma[i] = chromaof(c);
    }
  }
  int nearest(Linear c) const {
    const Lab p = tolab({std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)});
    const float c0 = chromaof(p);
    const float extra = neutralweight * std::max(0.0f, 1 - c0 / neutralchroma);
    std::array<float, 16> d;
    for (int i = 0; i < 16; ++i) {
      const float dl = p.l - l[i], da = p.a - a[i], db = p.b - b[i], dc = c0 - chroma[i];
      d[i] = dl * dl + da * da + db * db + extra * dc * dc;
    }
    int best = 0;
    float bestdistance = d[0];
    for (int i = 1; i < 16; ++i) {
      const bool nearer = d[i] < bestdistance;
      bestdistance = nearer ? d[i] : bestdistance;
      best = nearer ? i : best;
    }
    return best;
  }
};

const Palette& standard() {
  static const Palette p;
  return p;
}

// The nearest colours found so far, by the exact bits of the light they were
// found for (remembered.h). Dithering makes nearly every pixel's light its
// own, so its answers are seldom found there, but those found are as exact.
class NearestRemembered {
 public:
  int nearest(const Palette& p, Linear c) {
    const std::array<std::uint32_t, 3> key{bitsas<std::uint32_t>(c.r), bitsas<std::uint32_t>(c.g),
                                           bitsas<std::uint32_t>(c.b)};
    // FNV-1a's multiplier, over the three words.
    std::uint32_t hash = 2166136261u;
    for (const std::uint32_t word : key) hash = (hash ^ word) * 16777619u;
    return memory_.answer(key, hash ^ hash >> 16, [&] { return p.nearest(c); });
  }

 private:
  Remembered<std::array<std::uint32_t, 3>, int> memory_;
};

// The image scaled into 640x480 linear light, black around it.
std::vector<Linear> fit(const Image& image) {
  std::vector<Linear> out(W * H, Linear{0, 0, 0});
  if (image.width <= 0 || image.height <= 0) return out;
  const double scale = std::min(static_cast<double>(W) / image.width, static_cast<double>(H) / image.height);
  const int w = std::clamp(static_cast<int>(std::lround(image.width * scale)), 1, W);
  const int h = std::clamp(static_cast<int>(std::lround(image.height * scale)), 1, H);
  const int ox = (W - w) / 2, oy = (H - h) / 2;
  std::array<float, 256> lut;
  for (int i = 0; i < 256; ++i) lut[i] = tolinear(static_cast<std::uint8_t>(i));
  for (int y = 0; y < h; ++y) {
    const int sy0 = y * image.height / h, sy1 = std::max(sy0 + 1, (y + 1) * image.height / h);
    for (int x = 0; x < w; ++x) {
      const int sx0 = x * image.width / w, sx1 = std::max(sx0 + 1, (x + 1) * image.width / w);
      Linear sum{0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx) {
          const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
          const float alpha = p[3] / 255.0f;  // over black
          sum.r += lut[p[0]] * alpha, sum.g += lut[p[1]] * alpha, sum.b += lut[p[2]] * alpha;
        }
      const float n = static_cast<float>((sy1 - sy0) * (sx1 - sx0));
      out[(y + oy) * W + x + ox] = {sum.r / n, sum.g / n, sum.b / n};
    }
  }
  return out;
}
}  // namespace

int nearestcolour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t alpha) {
  // As fit() takes a pixel over black.
  const float a = alpha / 255.0f;
  return standard().nearest({tolinear(r) * a, tolinear(g) * a, tolinear(b) * a});
}

std::vector<std::uint8_t> topicture(const Image& image, bool dither) {
  const Palette& p = standard();
  std::vector<Linear> light = fit(image);
  std::vector<std::uint8_t> indices(W * H);
  NearestRemembered remembered;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Linear& c = light[y * W + x];
      const int chosen = remembered.nearest(p, c);
      indices[y * W + x] = static_cast<std::uint8_t>(chosen);
      if (!dither) continue;
      const Linear e{c.r - p.linear[chosen].r, c.g - p.linear[chosen].g, c.b - p.linear[chosen].b};
      auto spread = [&](int dx, int dy, float weight) {
        if (x + dx < 0 || x + dx >= W || y + dy >= H) return;
        Linear& n = light[(y + dy) * W + x + dx];
        n.r += e.r * weight, n.g += e.g * weight, n.b += e.b * weight;
      };
      spread(1, 0, 7 / 16.0f);
      spread(-1, 1, 3 / 16.0f);
      spread(0, 1, 5 / 16.0f);
      spread(1, 1, 1 / 16.0f);
    }
  return indices;
}

}  // namespace tools
