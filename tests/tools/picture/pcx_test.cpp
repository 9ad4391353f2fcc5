#include "tools/picture/pcx.h"

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<std::uint8_t>;
namespace pcx = tools::pcx;

TEST(PictureFile, IsAPcxOfOne8BitPlaneWithRowsEncodedOnTheirOwn) {
  Bytes indices(640 * 480, 5);
  indices[639] = 6;  // a run of 639 then one pixel, on every row the same
  const Bytes file = pcx::encode(indices);
  // The header's fields are read by netpbm and ImageMagick in interop.sh.
  // 639 = 10 runs of 63 and one of 9; the palette block closes the file.
  EXPECT_TRUE(pcx::ismadeheader(file.data()));
  EXPECT_EQ(file[128], 0xFF);
  EXPECT_EQ(file[128 + 20], 0xC9);
  EXPECT_EQ(file[file.size() - 769], 0x0C);
  EXPECT_EQ(file[file.size() - 768 + 3 * 6 + 1], 0x55) << "brown's green in the palette block";
}

}  // namespace
