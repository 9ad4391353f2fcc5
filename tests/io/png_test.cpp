#include "io/png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "tests/support/rig.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Sixteen colours of the test's own: the library takes whatever it is given.
const colour::Palette palette = [] {
  colour::Palette p{};
  for (int i = 0; i < 16; ++i)
    p[i] = {static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(255 - 16 * i), static_cast<std::uint8_t>(i * i)};
  return p;
}();

// Stretches of 1 to 200 pixels, each of one of `colours`.
Bytes randomindices(unsigned seed, int width, int height, const std::vector<std::uint8_t>& colours) {
  std::mt19937 random(seed);
  Bytes indices(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < indices.size();) {
    const std::size_t n = std::min<std::size_t>(1 + random() % 200, indices.size() - i);
    std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(i), n, colours[random() % colours.size()]);
    i += n;
  }
  return indices;
}

Bytes encoded(const Bytes& indices, int width, int height) {
  Bytes png;
  std::string why;
  EXPECT_TRUE(io::encodepalettepng(indices.data(), width, height, palette, png, why)) << why;
  return png;
}

TEST(PngFile, IsAPaletteImageOfTheFewestBitsItsColoursNeedThatReadsBackTheSame) {
  const struct {
    std::vector<std::uint8_t> colours;
    int bits;  // a pixel
  } cases[] = {
      {{5}, 1},
      {{0, 15}, 1},
      {{3, 9, 12}, 2},
      {{1, 2, 4, 8}, 2},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4},
      {{15, 7, 3, 1, 0}, 4},
  };
  testing_support::ScratchDirectory scratch;
  for (const auto& c : cases) {
    // An odd width, so that the last byte of a row is part filled.
    const int width = 637, height = 40;
    const Bytes indices = randomindices(c.bits * 31 + static_cast<unsigned>(c.colours.size()), width, height, c.colours);
    const Bytes png = encoded(indices, width, height);
    ASSERT_GT(png.size(), 41u);
    EXPECT_EQ(png[24], c.bits) << c.colours.size() << " colours: bit depth";
    EXPECT_EQ(png[25], 3) << "colour type: palette";
    const std::uint32_t entries = (static_cast<std::uint32_t>(png[33]) << 24 | png[34] << 16 | png[35] << 8 | png[36]) / 3;
    EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "PLTE");
    EXPECT_EQ(entries, std::set<std::uint8_t>(c.colours.begin(), c.colours.end()).size()) << "only the colours used";
    scratch.write("picture.png", png);
    EXPECT_EQ(io::readindexedpng("picture.png", width, height, palette), indices) << c.colours.size() << " colours";
    io::RgbaImage image;
    std::string why;
    ASSERT_TRUE(io::decodepng(png.data(), png.size(), 1'000'000, image, why)) << why;
    ASSERT_EQ(image.width * image.height, width * height);
    for (std::size_t i : {std::size_t{0}, std::size_t{12345}, indices.size() - 1}) {
      const auto& colour = palette[indices[i]];
      EXPECT_EQ((Bytes{image.rgba.begin() + 4 * i, image.rgba.begin() + 4 * i + 4}),
                (Bytes{colour.r, colour.g, colour.b, 255})) << i;
    }
  }
}

TEST(PngFile, IsTheSameFileEveryTime) {
  const Bytes indices = randomindices(7, 640, 480, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(encoded(indices, 640, 480), encoded(indices, 640, 480));
}

TEST(PngFile, AWriteThatFailsIsReported) {
  testing_support::ScratchDirectory scratch;
  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice("full", why)) << why;
  std::FILE* full = std::fopen("full", "wb");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);  // every write reaches the device
  const Bytes indices(640 * 480, 3);
  EXPECT_FALSE(io::writepalettepng(full, indices.data(), 640, 480, palette, why));
  EXPECT_EQ(why, std::strerror(ENOSPC));
  std::fclose(full);
  EXPECT_FALSE(io::writepalettepng(full, indices.data(), 0, 480, palette, why));
  EXPECT_EQ(why, "empty picture");
}

TEST(PngFile, DecodingChecksTheDeclaredSizeFirst) {
  const Bytes bomb = testing_support::pngdeclaring(60000, 60000);
  io::RgbaImage image;
  std::string why;
  EXPECT_FALSE(io::decodepng(bomb.data(), bomb.size(), 50'000'000, image, why));
  EXPECT_NE(why.find("declares 60000x60000 pixels, more than 50 megapixels"), std::string::npos) << why;
  EXPECT_FALSE(io::decodepng(bomb.data(), 20, 50'000'000, image, why)) << "a cut-off header";
}

}  // namespace
