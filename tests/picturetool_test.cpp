/*
 * Exercises the picture tools: PCX encoding and rendering back, mapping RGB to the 16 display
 * colours, fitting and dithering an image, and rendering the sample against a stored PNG. A
 * finished picture is a flat array of 640 * 480 palette indices, row by row, so pixel (x, y) is at
 * y * 640 + x. Made-up pictures come from fixed seeds or solid colours, so a failure repeats on
 * the next run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <cmath>

#include "tests/support/rig.h"
#include "tools/convert.h"
#include "tools/pcx.h"
#include "tools/png.h"
#include "tools/render.h"

namespace {
using Bytes = std::vector<std::uint8_t>;
namespace pcx = tools::pcx;

// The stream is a temporary that is destroyed at the end of its statement, so the file is flushed
// and closed before the path is returned. The caller removes the file.
std::string writetemp(const Bytes& bytes) {
  const std::string path = std::filesystem::temp_directory_path() / ("afz-tool-" + std::to_string(std::random_device{}()));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The standard fixes the output of mt19937, and plain remainders are used instead of a library
// distribution, so a seed gives the same picture on every platform. Stretches of up to 200 pixels
// go beyond the 63 that one PCX run can hold and often cross the end of a row.
Bytes randompicture(unsigned seed) {
  std::mt19937 random(seed);
  Bytes indices(640 * 480);
  for (std::size_t i = 0; i < indices.size();) {  // stretches of 1 to 200 pixels
    // The minimum cuts the last stretch to the pixels left, and n is at least 1, so the loop
    // always advances.
    const std::size_t n = std::min<std::size_t>(1 + random() % 200, indices.size() - i);
    std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(i), n, static_cast<std::uint8_t>(random() % 16));
    i += n;
  }
  return indices;
}

TEST(PictureFile, WhatMakeWritesTheShowPaintsBack) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const Bytes indices = randompicture(seed);
    const Bytes file = pcx::encode(indices);
    const std::string path = writetemp(file);
    const auto screen = tools::renderpicture(path);
    // Removed before the assertion, which leaves the test when it fails.
    std::remove(path.c_str());
    ASSERT_TRUE(screen);
    EXPECT_EQ(*screen, indices) << seed;
  }
}

TEST(PictureFile, IsAPcxOfOne8BitPlaneWithRowsEncodedOnTheirOwn) {
  Bytes indices(640 * 480, 5);
  indices[639] = 6;  // a run of 639 then one pixel, on every row the same
  const Bytes file = pcx::encode(indices);
  // The header's fields are read by netpbm and ImageMagick in interop.sh.
  // 639 = 10 runs of 63 and one of 9; the palette block closes the file.
  EXPECT_EQ(file[128], 0xFF);
  // A run is two bytes, a count with the top two bits set and then the colour. Ten runs of 63
  // (0xC0 | 63 = 0xFF) fill the 20 bytes after the 128-byte header, so the eleventh count follows:
  // 0xC0 | 9 = 0xC9.
  EXPECT_EQ(file[128 + 20], 0xC9);
  // The palette block is a marker byte and 256 * 3 colour bytes, 769 in all, counted from the end
  // because the pixel data varies in length.
  EXPECT_EQ(file[file.size() - 769], 0x0C);
  EXPECT_EQ(file[file.size() - 768 + 3 * 6 + 1], 0x55) << "brown's green in the palette block";
}

TEST(PictureMake, StandardColoursMapToThemselves) {
  for (int i = 0; i < 16; ++i) {
    // Mapping each entry back to its own index also requires that no two of the sixteen colours
    // are equal.
    const auto& c = platform::vga::palette[i];
    EXPECT_EQ(tools::nearestcolour(c.r, c.g, c.b), i);
  }
  EXPECT_EQ(tools::nearestcolour(250, 250, 240), 15);
  EXPECT_EQ(tools::nearestcolour(160, 90, 20), 6) << "an orange brown is brown";
  EXPECT_EQ(tools::nearestcolour(20, 20, 30), 0);
}

tools::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  tools::Image image{w, h, {}};
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
  return image;
}

// The smaller of 640 / width and 480 / height sets the scale. For 1280x400 that is 0.5 (not 1.2),
// leaving (480 - 200) / 2 = 140 black rows above; for 100x200 it is 2.4 (not 6.4), leaving (640 -
// 240) / 2 = 200 black columns on the left. Pixels are probed on both sides of a border, so a
// shift by one either way fails.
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
  // Undoes the sRGB curve, because the eye blends neighbouring dots by their light and not by
  // their stored values: 0x80 is about 0.216 of full light, not half.
  auto linear = [](double v) { v /= 255; return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  for (std::uint8_t i : mixed) light += linear(platform::vga::palette[i].g);
  EXPECT_NEAR(light / static_cast<double>(mixed.size()), linear(0x80), 0.01);
}

TEST(SamplePicture, RendersAsItsGoldenImage) {
  const auto screen = tools::renderpicture(AFZ_SOURCE_DIR "/samples/af-zirud.000");
  ASSERT_TRUE(screen);
  const std::string reference = AFZ_SOURCE_DIR "/tests/golden/sample.png";
  const auto golden = tools::readindexedpng(reference);
  ASSERT_TRUE(golden) << "tests/golden/sample.png is missing or not in the 16 colours";
  // This return is also what lets the search below run without a bound, since equal pictures would
  // send it past the end.
  if (*screen == *golden) return;
  std::size_t first = 0;
  while ((*screen)[first] == (*golden)[first]) ++first;
  ADD_FAILURE() << "first differing pixel at (" << first % 640 << ", " << first / 640 << "): "
                << int((*screen)[first]) << " instead of " << int((*golden)[first]) << "; actual image written to "
                << testing_support::saveactual(*screen, reference);
}
}  // namespace
