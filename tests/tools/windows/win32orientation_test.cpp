#include "tools/windows/win32orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3x2 image whose pixels are the letters a to f, row by row, in red.
io::RgbaImage letters() {
  io::RgbaImage image{3, 2, {}};
  for (char c = 'a'; c <= 'f'; ++c) image.rgba.insert(image.rgba.end(), {std::uint8_t(c), 0, 0, 255});
  return image;
}

std::string rows(const io::RgbaImage& image) {
  std::string text;
  for (int y = 0; y < image.height; ++y) {
    if (y > 0) text += '/';
    for (int x = 0; x < image.width; ++x) text += static_cast<char>(image.rgba[(y * image.width + x) * 4]);
  }
  return text;
}

// Stored "abc/def", seen upright as each orientation's picture in the EXIF
// standard has it (the stored first row and column are where it says).
TEST(Win32Orientation, EachOrientationTurnsTheStoredRowsUpright) {
  const struct {
    int orientation;
    const char* seen;
  } cases[] = {{1, "abc/def"}, {2, "cba/fed"}, {3, "fed/cba"}, {4, "def/abc"}, {5, "ad/be/cf"},
               {6, "da/eb/fc"}, {7, "fc/eb/da"}, {8, "cf/be/ad"}, {0, "abc/def"}, {9, "abc/def"}};
  for (const auto& c : cases) EXPECT_EQ(rows(tools::win32::upright(letters(), c.orientation)), c.seen) << c.orientation;
}

// A TIFF structure whose first directory holds `entries` 12-byte entries,
// the orientation tag among them as given.
Bytes tiff(bool little, std::uint16_t type, std::uint32_t count, std::uint16_t value, bool withother = false) {
  auto u16 = [&](Bytes& b, std::uint32_t v) {
    if (little) b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    else b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  };
  auto u32 = [&](Bytes& b, std::uint32_t v) {
    if (little) u16(b, v & 0xFFFF), u16(b, v >> 16);
    else u16(b, v >> 16), u16(b, v & 0xFFFF);
  };
  Bytes b = little ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
  u16(b, 42), u32(b, 8), u16(b, withother ? 2 : 1);
  if (withother) u16(b, 0x010F), u16(b, 2), u32(b, 4), u32(b, 0);  // Make, an ASCII tag before it
  u16(b, 0x0112), u16(b, type), u32(b, count), u16(b, value), u16(b, 0);
  u32(b, 0);
  return b;
}

Bytes segment(std::uint8_t marker, const Bytes& body) {
  Bytes s{0xFF, marker, std::uint8_t((body.size() + 2) >> 8), std::uint8_t(body.size() + 2)};
  s.insert(s.end(), body.begin(), body.end());
  return s;
}

Bytes jpeg(const std::vector<Bytes>& segments) {
  Bytes file{0xFF, 0xD8};
  for (const Bytes& s : segments) file.insert(file.end(), s.begin(), s.end());
  file.insert(file.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  return file;
}

Bytes exif(const Bytes& tiffbytes) {
  Bytes body{'E', 'x', 'i', 'f', 0, 0};
  body.insert(body.end(), tiffbytes.begin(), tiffbytes.end());
  return segment(0xE1, body);
}

TEST(Win32Orientation, ReadsTheTagWhereCamerasAndScannersPutIt) {
  const Bytes jfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  Bytes cut = jpeg({exif(tiff(true, 3, 1, 6))});
  cut.resize(20);
  const struct {
    const char* what;
    Bytes file;
    int orientation;
  } cases[] = {
      {"JPEG, Intel order", jpeg({exif(tiff(true, 3, 1, 6))}), 6},
      {"JPEG, Motorola order", jpeg({exif(tiff(false, 3, 1, 8))}), 8},
      {"JPEG, after JFIF and another tag", jpeg({jfif, exif(tiff(true, 3, 1, 3, true))}), 3},
      {"TIFF file", tiff(false, 3, 1, 5), 5},
      {"JPEG without Exif", jpeg({jfif}), 1},
      {"tag out of range", jpeg({exif(tiff(true, 3, 1, 9))}), 1},
      {"tag of the wrong type", jpeg({exif(tiff(true, 4, 1, 6))}), 1},
      {"JPEG cut inside its Exif", cut, 1},
      {"PNG", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10}, 1},
      {"nothing", Bytes{}, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(tools::win32::exiforientation(c.file), c.orientation) << c.what;
}

TEST(Win32Orientation, ADirectoryPastTheEndIsNoTag) {
  Bytes bad = tiff(true, 3, 1, 6);
  bad[4] = 0xF0;  // the first directory's offset, far past the end
  EXPECT_EQ(tools::win32::exiforientation(jpeg({exif(bad)})), 1);
  Bytes many = tiff(true, 3, 1, 6, true);
  many[8] = 0xFF, many[9] = 0xFF;  // 65,535 entries promised in two
  many[22] = 0x13;                 // and neither of them the orientation
  EXPECT_EQ(tools::win32::exiforientation(many), 1);
}

}  // namespace
