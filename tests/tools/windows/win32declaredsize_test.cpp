/*
 * Builds bare PNG, GIF, BMP and JPEG headers byte by byte, with no pixel data behind them, and
 * checks the size declaredsize reads out. The helpers place width and height where each format
 * keeps them, in its own byte order. One test expects the exact size; the other feeds cut, unknown
 * or empty input and expects no value.
 */
#include "tools/windows/win32declaredsize.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes pngheader(std::uint32_t w, std::uint32_t h) {
  // The signature and the IHDR chunk's length and name fill 16 bytes, so width starts at 16 and
  // height at 20.
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  return b;
}

Bytes bmpheader(std::int32_t w, std::int32_t h) {
  Bytes b(26, 0);
  b[0] = 'B', b[1] = 'M', b[14] = 40;
  // Little-endian: 800 is 0x320, so bytes 18 and 19 get 0x20 and 0x03. A negative height marks
  // rows stored top to bottom.
  for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<std::uint8_t>(w >> (8 * i)), b[22 + i] = static_cast<std::uint8_t>(h >> (8 * i));
  return b;
}

// A JPEG with an APP0, a restart-free DQT-like segment and then its frame
// header, `marker` (SOF0, SOF2, ...), after a fill byte.
Bytes jpegheader(std::uint8_t marker, std::uint16_t w, std::uint16_t h) {
  return {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xDB, 0, 3, 0, 0xFF, 0xFF, marker, 0, 11, 8,
          std::uint8_t(h >> 8), std::uint8_t(h), std::uint8_t(w >> 8), std::uint8_t(w), 1, 1, 0x11, 0};
}

TEST(Win32DeclaredSize, ReadsWhatEachFormatsHeaderDeclares) {
  const struct {
    const char* what;
    Bytes file;
    std::int64_t width, height;
  } cases[] = {
      {"PNG", pngheader(40000, 30000), 40000, 30000},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0xE0, 0x01}, 640, 480},
      {"BMP bottom-up", bmpheader(800, 600), 800, 600},
      {"BMP top-down", bmpheader(800, -600), 800, 600},
      {"JPEG baseline", jpegheader(0xC0, 4032, 3024), 4032, 3024},
      {"JPEG progressive", jpegheader(0xC2, 65535, 65535), 65535, 65535},
  };
  for (const auto& c : cases) {
    const auto declared = tools::win32::declaredsize(c.file);
    ASSERT_TRUE(declared.has_value()) << c.what;
    EXPECT_EQ(declared->width, c.width) << c.what;
    EXPECT_EQ(declared->height, c.height) << c.what;
  }
}

TEST(Win32DeclaredSize, ACutOrUnknownHeaderDeclaresNothing) {
  Bytes cutpng = pngheader(10, 10);
  cutpng.resize(20);
  Bytes cutjpeg = jpegheader(0xC0, 10, 10);
  // Keeps the frame header's marker and length but cuts its precision and size.
  cutjpeg.resize(18);
  Bytes scanfirst{0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
  Bytes huffmanonly{0xFF, 0xD8, 0xFF, 0xC4, 0, 4, 0, 0};  // DHT is no frame header
  for (const Bytes& file : {cutpng, cutjpeg, scanfirst, huffmanonly, Bytes{'I', 'I', 42, 0}, Bytes{}})
    EXPECT_FALSE(tools::win32::declaredsize(file).has_value());
}

}  // namespace
