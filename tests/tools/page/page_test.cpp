// Which inputs go into a page as they are.
#include "tools/page/page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(PagePicture, APictureFileGoesInAsItIsAnythingElseIsMade) {
  const auto dir = std::filesystem::temp_directory_path() / ("afz-page-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    std::string bytes;
    bool picture;
  } cases[] = {
      {"made.pcx", std::string("\x0A\x05\x01\x08", 4) + std::string(124, '\0'), true},
      {"any.000", "not even a header", true},
      {"other-pcx.pcx", std::string("\x0A\x05\x01\x01", 4), false},  // 1 bit a pixel: not the show's
      {"photo.jpg", "\xFF\xD8\xFF\xE0", false},
      {"short.bin", "\x0A", false},
  };
  for (const auto& c : cases) {
    const auto path = (dir / c.name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(tools::page::ispicturefile(path), c.picture) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
