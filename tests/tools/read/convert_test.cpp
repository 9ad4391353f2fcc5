#include "tools/read/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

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
