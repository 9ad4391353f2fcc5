#include "tools/read/imageload.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/rig.h"
#include "tests/tools/read/bindsocket.h"

namespace {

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
