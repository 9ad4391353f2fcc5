#include "tools/windows/win32orientation.h"

#include <algorithm>
#include <cstring>

namespace tools::win32 {
namespace {

constexpr std::uint16_t orientationtag = 0x0112;

// The orientation in the TIFF structure `tiff` (EXIF's own, or a TIFF
// file): its first directory's entry for the tag, a SHORT of 1 to 8.
int tifforientation(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return 1;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  auto u16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1]);
  };
  auto u32 = [&](std::size_t at) {
    return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
  };
  if (u16(2) != 42) return 1;
  const std::size_t directory = u32(4);
  if (directory > tiff.size() - 2) return 1;
  const std::size_t entries = u16(directory);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    if (entry > tiff.size() - 12) return 1;
    if (u16(entry) != orientationtag) continue;
    const std::uint32_t value = u16(entry + 8);
    const bool shortone = u16(entry + 2) == 3 && u32(entry + 4) == 1;
    return shortone && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

}  // namespace

int exiforientation(std::span<const std::uint8_t> file) {
  if (file.size() >= 4 && ((file[0] == 'I' && file[1] == 'I' && file[2] == 42 && file[3] == 0) ||
                           (file[0] == 'M' && file[1] == 'M' && file[2] == 0 && file[3] == 42)))
    return tifforientation(file);
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return 1;
  // The JPEG's segments up to the first frame header or scan: APP1 "Exif".
  std::size_t at = 2;
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    const std::uint8_t marker = file[at + 1];
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return 1;
    const std::size_t length = static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
    if (length < 2 || at + 2 + length > file.size()) return 1;
    const std::span<const std::uint8_t> body = file.subspan(at + 4, length - 2);
    constexpr std::uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (marker == 0xE1 && body.size() >= 6 && std::equal(exif, exif + 6, body.begin()))
      return tifforientation(body.subspan(6));
    at += 2 + length;
  }
  return 1;
}

io::RgbaImage upright(const io::RgbaImage& image, int orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const int w = image.width, h = image.height;
  // 5 to 8 lie on their side: the upright picture is the stored one's height wide.
  const bool sideways = orientation >= 5;
  io::RgbaImage turned{sideways ? h : w, sideways ? w : h, std::vector<std::uint8_t>(image.rgba.size())};
  for (int y = 0; y < turned.height; ++y)
    for (int x = 0; x < turned.width; ++x) {
      // The stored pixel seen at (x, y), by what each orientation says of
      // where the stored first row and first column are to be seen.
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;                  // mirrored
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;  // upside down
        case 4: sy = h - 1 - y; break;                  // mirrored upside down
        case 5: sx = y, sy = x; break;                  // transposed
        case 6: sx = y, sy = h - 1 - x; break;          // turned a quarter clockwise to be seen
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;  // transversed
        case 8: sx = w - 1 - y, sy = x; break;          // turned a quarter anticlockwise to be seen
      }
      std::memcpy(&turned.rgba[(static_cast<std::size_t>(y) * turned.width + x) * 4],
                  &image.rgba[(static_cast<std::size_t>(sy) * w + sx) * 4], 4);
    }
  return turned;
}

}  // namespace tools::win32
