#include "tools/read/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <set>
#include <vector>

#include "platform/vga.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

TEST(PictureMake, StandardColoursMapToThemselves) {
  for (int i = 0; i < 16; ++i) {
    const auto& c = platform::vga::palette[i];
    EXPECT_EQ(tools::nearestcolour(c.r, c.g, c.b), i);
  }
  EXPECT_EQ(tools::nearestcolour(250, 250, 240), 15);
  EXPECT_EQ(tools::nearestcolour(160, 90, 20), 6) << "an orange brown is brown";
  EXPECT_EQ(tools::nearestcolour(20, 20, 30), 0);
}

TEST(PictureMake, AGreyStaysGrey) {
  // The display's greys are black, dark grey, light grey and white; cyan
  // (0,170,170) is as light as a grey of 150 and was once nearest to 125-130.
  const std::set<int> greys{0, 8, 7, 15};
  for (int v = 0; v < 256; ++v) {
    const auto g = static_cast<std::uint8_t>(v);
    EXPECT_TRUE(greys.contains(tools::nearestcolour(g, g, g))) << "grey " << v << " is " << tools::nearestcolour(g, g, g);
  }
  EXPECT_EQ(tools::nearestcolour(130, 130, 130), 7);
  EXPECT_EQ(tools::nearestcolour(128, 131, 131), 7) << "a grey with a trace of cyan";
  EXPECT_EQ(tools::nearestcolour(40, 160, 160), 3) << "a cyan is still cyan";
  EXPECT_EQ(tools::nearestcolour(80, 160, 160), 3) << "and a dull one too";
}

tools::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  tools::Image image{w, h, {}};
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
  return image;
}

TEST(PictureMake, FitsKeepingTheAspectCentredOnBlack) {
  // 1280x400 shrinks to 640x200, centred: rows 140 to 339.
  const Bytes wide = tools::topicture(solid(1280, 400, 0xAA, 0, 0), false);
  EXPECT_EQ(wide[139 * 640 + 320], 0);
  EXPECT_EQ(wide[140 * 640 + 0], 4);
  EXPECT_EQ(wide[339 * 640 + 639], 4);
  EXPECT_EQ(wide[340 * 640 + 320], 0);
  // 100x200 grows to 240x480, columns 200 to 439.
  const Bytes tall = tools::topicture(solid(100, 200, 0, 0, 0xAA), false);
  EXPECT_EQ(tall[240 * 640 + 199], 0);
  EXPECT_EQ(tall[240 * 640 + 200], 1);
  EXPECT_EQ(tall[0 * 640 + 439], 1);
  EXPECT_EQ(tall[479 * 640 + 440], 0);
  // Transparent is black.
  const Bytes clear = tools::topicture(solid(640, 480, 255, 255, 255, 0), false);
  EXPECT_EQ(clear, Bytes(640 * 480, 0));
}

TEST(PictureMake, DitheringMixesColoursToKeepTheTone) {
  // A mid grey between the display's greys: without dither one grey, with it a
  // mix whose mean brightness stays near the original.
  const tools::Image grey = solid(640, 480, 0x80, 0x80, 0x80);
  const Bytes flat = tools::topicture(grey, false), mixed = tools::topicture(grey, true);
  EXPECT_EQ(std::set<std::uint8_t>(flat.begin(), flat.end()).size(), 1u);
  EXPECT_GT(std::set<std::uint8_t>(mixed.begin(), mixed.end()).size(), 1u);
  double light = 0;
  auto linear = [](double v) { v /= 255; return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  for (std::uint8_t i : mixed) light += linear(platform::vga::palette[i].g);
  EXPECT_NEAR(light / static_cast<double>(mixed.size()), linear(0x80), 0.01);
}

TEST(PictureMake, AGreyRampIsDrawnInGreysAloneDitheredOrNot) {
  tools::Image ramp{256, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto g = static_cast<std::uint8_t>(x);
      ramp.rgba.insert(ramp.rgba.end(), {g, g, g, 255});
    }
  for (const bool dither : {false, true}) {
    const Bytes picture = tools::topicture(ramp, dither);
    EXPECT_EQ(std::set<std::uint8_t>(picture.begin(), picture.end()), (std::set<std::uint8_t>{0, 8, 7, 15}))
        << (dither ? "dithered" : "plain");
  }
}

// A screen-sized image is mapped pixel for pixel: each pixel takes the
// nearest of its own colour, over black where it is not opaque, however
// many others share some of its channels or its whole colour.
TEST(Convert, EachPixelOfAScreenSizedImageTakesItsOwnColoursNearest) {
  constexpr int width = 640, height = 480;
  tools::Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  const auto colourat = [](int x, int y) {
    return std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(x % 4 * 80), static_cast<std::uint8_t>(y % 256),
                                       static_cast<std::uint8_t>(x * y % 256),
                                       static_cast<std::uint8_t>(x % 3 == 0 ? 128 : 255)};
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto c = colourat(x, y);
      std::copy(c.begin(), c.end(), &image.rgba[(std::size_t(y) * width + x) * 4]);
    }
  const std::vector<std::uint8_t> picture = tools::topicture(image, false);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto c = colourat(x, y);
      wrong += picture[std::size_t(y) * width + x] != tools::nearestcolour(c[0], c[1], c[2], c[3]);
    }
  EXPECT_EQ(wrong, 0) << "pixels whose index is not their colour's nearest";
}

}  // namespace
