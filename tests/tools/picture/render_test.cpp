/*
 * Feeds files to renderpicture and checks what comes back: a screen of 640x480 palette indices, or
 * no value and a reason in why. Encoded random pictures must return unchanged, input that can't be
 * read or holds nothing must be named, and the sample must match a stored image. Tests that make
 * files use relative names, after setting up a ScratchDirectory.
 */
#include "tools/picture/render.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "tests/support/rig.h"
#include "tools/picture/pcx.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes randompicture(unsigned seed) {
  // The standard fixes this generator's sequence, so the seed printed with a failure is enough to
  // make the same picture again.
  std::mt19937 random(seed);
  Bytes indices(640 * 480);
  for (std::size_t i = 0; i < indices.size();) {  // stretches of 1 to 200 pixels
    const std::size_t n = std::min<std::size_t>(1 + random() % 200, indices.size() - i);
    std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(i), n, static_cast<std::uint8_t>(random() % 16));
    i += n;
  }
  return indices;
}

TEST(PictureFile, WhatMakeWritesTheShowPaintsBack) {
  testing_support::ScratchDirectory scratch;
  for (unsigned seed : {1u, 2u, 3u}) {
    const Bytes indices = randompicture(seed);
    scratch.write("picture.000", tools::pcx::encode(indices));
    std::string why;
    const auto screen = tools::renderpicture("picture.000", why);
    ASSERT_TRUE(screen) << why;
    EXPECT_EQ(*screen, indices) << seed;
  }
}

TEST(PictureRender, AFailedReadIsAnErrorNotABlackScreen) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  std::string why;
  EXPECT_FALSE(tools::renderpicture("folder", why));
  EXPECT_EQ(why, std::strerror(EISDIR));
  // Unlike the directory, this is a file whose read fails with an input/output error, so the
  // reason has to follow errno.
  EXPECT_FALSE(tools::renderpicture("/proc/self/mem", why));
  EXPECT_EQ(why, std::strerror(EIO));
}

// Nothing read draws the same black screen as black pixels: named instead.
TEST(PictureRender, NothingToReadIsNamedNotABlackScreen) {
  testing_support::ScratchDirectory scratch;
  std::fclose(std::fopen("empty", "wb"));
  ASSERT_EQ(mkfifo("fifo", 0600), 0) << std::strerror(errno);
  std::string why;
  EXPECT_FALSE(tools::renderpicture("empty", why));
  EXPECT_EQ(why, "an empty file");
  // The pipe has no writer, so an open that waited for one would hang the test instead of failing
  // it.
  EXPECT_FALSE(tools::renderpicture("fifo", why)) << "a named pipe with no writer, without waiting";
  EXPECT_EQ(why, "a named pipe that nothing was written to");
  // One byte is a picture: a code that draws a pixel (after a header cut short).
  std::FILE* one = std::fopen("one", "wb");
  std::fputc(0, one);
  std::fclose(one);
  EXPECT_TRUE(tools::renderpicture("one", why)) << why;
}

TEST(SamplePicture, RendersAsItsGoldenImage) {
  std::string why;
  const auto screen = tools::renderpicture(AFZ_SOURCE_DIR "/samples/af-zirud.000", why);
  ASSERT_TRUE(screen) << why;
  EXPECT_EQ(testing_support::goldenmismatch(*screen, AFZ_SOURCE_DIR "/tests/golden/sample.png"), "");
}

}  // namespace
