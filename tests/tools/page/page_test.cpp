// Which inputs go into a page as they are.
#include "tools/page/page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PagePicture, APictureFileGoesInAsItIsAnythingElseIsMade) {
  const auto dir = std::filesystem::temp_directory_path() / ("afz-page-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string header = std::string("\x0A\x05\x01\x08", 4) + std::string(124, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    bool picture;
  } cases[] = {
      {"made.pcx", header + "\xC1\x07", true},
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
    std::optional<std::vector<std::uint8_t>> picture;
    std::string why;
    EXPECT_TRUE(tools::page::readinput(path, picture, why)) << c.name << ": " << why;
    EXPECT_EQ(picture.has_value(), c.picture) << c.name;
    if (picture) EXPECT_EQ(std::string(picture->begin(), picture->end()), c.bytes) << c.name;
  }
  std::filesystem::remove_all(dir);
}

// A pipe gives its bytes once: a picture from one is read whole, every byte
// after the header that told what it is, even past the 4 KiB a buffered
// probe would take; one that is not a picture cannot be read again to make
// one, and is refused. The pipe is the test's own, opened by its name in
// /proc, with its bytes in it and its writer closed.
TEST(PagePicture, APipeIsReadOnce) {
  std::string picture = std::string("\x0A\x05\x01\x08", 4) + std::string(124, '\0');
  for (int i = 0; i < 20000; ++i) picture += static_cast<char>(0xC1), picture += static_cast<char>(i % 16);
  struct Case {
    const char* what;
    std::string bytes;
    bool read, picture;
  } cases[] = {
      {"a picture", picture, true, true},
      {"a photo", "\xFF\xD8\xFF\xE0 and the rest of a JPEG", false, false},
  };
  for (const auto& c : cases) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    ::close(ends[1]);
    std::optional<std::vector<std::uint8_t>> got;
    std::string why;
    const bool read = tools::page::readinput("/proc/self/fd/" + std::to_string(ends[0]), got, why);
    ::close(ends[0]);
    EXPECT_EQ(read, c.read) << c.what << ": " << why;
    EXPECT_EQ(got.has_value(), c.picture) << c.what;
    if (got) EXPECT_EQ(std::string(got->begin(), got->end()), c.bytes) << c.what;
    if (!c.read) EXPECT_NE(why.find("not a picture file"), std::string::npos) << why;
  }
}

}  // namespace
