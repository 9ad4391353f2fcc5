// The one-file page made from the folder page's files, and which inputs go
// into a page as they are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/page/page.h"

namespace {

// Its two references, to page.css and af-zirud.js, are what composesingle has to replace; the last
// two refusal cases below each lack one of them.
const std::string indexhtml =
    "<head><link rel=\"stylesheet\" href=\"page.css\"></head>\n<body><script src=\"af-zirud.js\"></script></body>\n";

// Each digit adds six bits to group, and bits counts those not yet written out. For "TQ==" the
// digits 19 and 16 give 1232 with 12 bits waiting; 1232 >> 4 is 77, 'M', and the 4 bits left over
// are dropped at the '='.
std::string decodebase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned group = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    group = group << 6 | static_cast<unsigned>(digits.find(c));
    // The subtraction happens inside the shift count, so the shift already uses the reduced value
    // and brings the oldest waiting byte to the bottom.
    if ((bits += 6) >= 8) bytes += static_cast<char>(group >> (bits -= 8) & 0xFF);
  }
  return bytes;
}

// The text between `<script id="ID" ...>` and its `</script>`.
std::string element(const std::string& html, const std::string& id) {
  const std::size_t open = html.find("id=\"" + id + "\"");
  if (open == std::string::npos) return "<none>";
  const std::size_t start = html.find('>', open) + 1;
  return html.substr(start, html.find("</script>", start) - start);
}

TEST(OneFilePage, HoldsTheStyleTheScriptTheWasmAndThePictureInline) {
  // Every length modulo 3, so each base64 ending is met.
  for (const std::size_t size : {0u, 1u, 2u, 3u, 640u, 641u}) {
    std::vector<std::uint8_t> picture(size);
    // 37 is odd, so 256 bytes in a row take every value once; the two long pictures therefore
    // carry all byte values through base64.
    for (std::size_t i = 0; i < size; ++i) picture[i] = static_cast<std::uint8_t>(i * 37 + 200);
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    const std::string wasm("\0asm\x01\0\0\0\xff", 9);
    std::string html, why;
    // The files go in by position: index.html, style, script, wasm.
    ASSERT_TRUE(tools::page::composesingle({indexhtml, "body{color:red}", "var afz=1;", wasm}, picture, html, why)) << why;
    EXPECT_NE(html.find("<style>body{color:red}</style>"), std::string::npos) << html;
    EXPECT_NE(html.find("<script>var afz=1;</script>"), std::string::npos) << html;
    EXPECT_EQ(html.find("href=\"page.css\""), std::string::npos);
    EXPECT_EQ(html.find("src=\"af-zirud.js\""), std::string::npos);
    EXPECT_EQ(decodebase64(element(html, "afz-wasm")), wasm);
    EXPECT_EQ(decodebase64(element(html, "afz-picture")), std::string(picture.begin(), picture.end())) << size;
    // The data comes before the script that reads it.
    EXPECT_LT(html.find("afz-picture"), html.find("<script>var afz"));
  }
}

TEST(OneFilePage, RefusesFilesItCannotPutInline) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
  } cases[] = {
      {"a script that would end its element", {indexhtml, "", "x = '</script>';", ""}},
      {"a style that would end its element", {indexhtml, "</style>", "", ""}},
      // HTML's end tags in any letter case, and a script's escaped state.
      {"a script's end tag in capitals", {indexhtml, "", "x = '</SCRIPT>';", ""}},
      {"a style's end tag in mixed case", {indexhtml, "a{}</StYlE >", "", ""}},
      {"a script that opens a comment", {indexhtml, "", "x = '<!--';", ""}},
      {"an index.html without the style's link", {"<script src=\"af-zirud.js\"></script>", "", "", ""}},
      {"an index.html without the script", {"<link rel=\"stylesheet\" href=\"page.css\">", "", "", ""}},
  };
  for (const auto& c : cases) {
    std::string html, why;
    // The empty picture is not what causes the refusal, since size 0 composes in the test above.
    EXPECT_FALSE(tools::page::composesingle(c.files, {}, html, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

// The rows separate name from content. any.000 has no header and is still accepted, so its name
// must be enough; made.pcx and other-pcx.pcx share an extension and differ in their bytes, so
// there the header decides. made.pcx is padded to 4 + 124 = 128 bytes, the size of a PCX header.
TEST(PagePicture, APictureFileGoesInAsItIsAnythingElseIsMade) {
  // The process id keeps test runs going on at the same time out of each other's folder.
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
    // Closing flushes the buffered bytes; before that, ispicturefile could find the file still
    // empty.
    std::fclose(f);
    EXPECT_EQ(tools::page::ispicturefile(path), c.picture) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
