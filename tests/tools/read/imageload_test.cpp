/*
 * Writes files to a scratch directory and hands them to tools::loadimage, which either fails with
 * a reason or fills in an RGBA image that may be smaller than the one in the file. The PNGs that
 * must load come from pngof(), which encodes palette indices, so the colour expected back is known
 * exactly.
 */
#include "tools/read/imageload.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vga.h"
#include "tests/support/rig.h"
#include "tests/tools/read/bindsocket.h"
#include "tools/picture/png.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes pngof(const Bytes& indices, int width, int height) {
  Bytes png;
  std::string why;
  EXPECT_TRUE(tools::encodepalettepng(indices.data(), width, height, png, why)) << why;
  return png;
}

// /proc/self/mem can be opened, but reading at address 0 fails, which tests an error that comes
// only after a successful open. The 40000x100 image has just 4 million pixels, fewer than some
// that load below, so the pixel count alone does not decide.
TEST(ImageLoad, SaysWhyNoPictureCanBeMade) {
  testing_support::ScratchDirectory scratch;
  scratch.write("bomb.png", testing_support::pngdeclaring(40000, 100));
  scratch.write("flat.png", testing_support::pngdeclaring(20000, 6000));
  scratch.write("empty.png", {});
  scratch.write("words.png", {'h', 'e', 'l', 'l', 'o', '\n'});
  std::filesystem::create_directory("folder");
  const struct {
    const char* path;
    const char* why;  // the start of the reason
  } cases[] = {
      {"nosuch.png", "No such file or directory"},
      {"folder", "a directory"},
      {"/proc/self/mem", "Input/output error"},
      {"empty.png", "an empty file"},
      {"words.png", "not an image in a format"},
      {"bomb.png", "declares 40000x100 pixels"},
      {"flat.png", "declares 20000x6000 pixels"},
  };
  for (const auto& c : cases) {
    tools::Image image;
    std::string warning, why;
    EXPECT_FALSE(tools::loadimage(c.path, image, warning, why)) << c.path;
    // Only the start is compared, which leaves the rest of the wording free.
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.path << ": " << why;
  }
}

// 6000x5000 fits the screen as 576x480, so at least 1152x960 is wanted: a quarter gives 1500
// across, while an eighth would give only 750.
TEST(ImageLoad, ReadsALargeImageAtAReducedScale) {
  struct Case {
    int width, height, loaded;  // loaded: the width it is read at
  };
  // Whole up to 24 megapixels (a phone's photo, as browsers decode it);
  // past that two image pixels for each screen pixel once fitted, in steps
  // of a half.
  for (const Case c : {Case{640, 480, 640}, Case{4000, 3000, 4000}, Case{6000, 4000, 6000}, Case{6000, 5000, 1500},
                       Case{8000, 4000, 2000}}) {
    testing_support::ScratchDirectory scratch;
    scratch.write("large.png", pngof(Bytes(static_cast<std::size_t>(c.width) * c.height, 4), c.width, c.height));
    tools::Image image;
    std::string warning, why;
    ASSERT_TRUE(tools::loadimage("large.png", image, warning, why)) << why;
    EXPECT_EQ(image.width, c.loaded) << c.width << "x" << c.height;
    EXPECT_EQ(image.height, c.loaded * c.height / c.width) << c.width << "x" << c.height;
    EXPECT_EQ(warning, "");
    const auto& red = platform::vga::palette[4];
    // The image is one flat red, so even a reduced copy must keep that exact colour, fully opaque.
    EXPECT_EQ((Bytes{image.rgba.begin(), image.rgba.begin() + 4}), (Bytes{red.r, red.g, red.b, 255}));
  }
}

TEST(ImageLoad, ASocketIsSaidToBeOne) {
  testing_support::ScratchDirectory scratch;
  ASSERT_TRUE(testing_support::bindsocket("socket.png"));
  tools::Image image;
  std::string warning, why;
  EXPECT_FALSE(tools::loadimage("socket.png", image, warning, why));
  EXPECT_EQ(why, "a socket, not an image");
  EXPECT_FALSE(tools::loadimage("missing.png", image, warning, why));
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
