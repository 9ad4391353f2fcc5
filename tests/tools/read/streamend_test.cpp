#include "tools/read/streamend.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "tools/picture/png.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Whether StreamEnd finds `file` cut short, fed in pieces of `piece` bytes.
bool cutshort(const Bytes& file, std::size_t piece) {
  tools::StreamEnd end;
  for (std::size_t at = 0; at < file.size(); at += piece) end.feed(&file[at], std::min(piece, file.size() - at));
  return end.cutshort();
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::uint32_t big32(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}
Bytes chunk(const char* type, const std::uint8_t* data, std::uint32_t size) {
  Bytes out{static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
            static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
  out.insert(out.end(), data, data + size);
  const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, out.data() + 4, 4), data, size));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
  return out;
}

// The PNG with its image data cut into IDAT chunks of at most `piece` bytes,
// as other writers store it.
Bytes inpieces(const Bytes& png, std::uint32_t piece) {
  Bytes out(png.begin(), png.begin() + 8);
  for (std::size_t at = 8; at < png.size();) {
    const std::uint32_t size = big32(png, at);
    if (std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8)) != "IDAT")
      out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at), png.begin() + static_cast<std::ptrdiff_t>(at + 12 + size));
    else
      for (std::uint32_t from = 0; from < size; from += piece)
        out = out + chunk("IDAT", &png[at + 8 + from], std::min(piece, size - from));
    at += 12 + size;
  }
  return out;
}

TEST(StreamEnd, TellsAWholeJpegOrPngFromACutOne) {
  // A PNG of several IDAT chunks: stripes of every colour.
  Bytes indices(640 * 480);
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>((i / 7 + i / 640 / 3) % 16);
  Bytes whole;
  std::string why;
  ASSERT_TRUE(tools::encodepalettepng(indices.data(), 640, 480, whole, why)) << why;
  const Bytes png = inpieces(whole, 500);
  ASSERT_GT(png.size(), whole.size() + 12) << "more than one IDAT";
  // SOI; an APP1 segment whose data holds FF D9 (as an EXIF thumbnail does);
  // a start of scan; entropy-coded data with a stuffed FF 00, a restart marker
  // and fill bytes; a second scan, as a progressive file has; EOI.
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD9, 0xFF, 0xDA, 0x00, 0x02,
                      0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xC4, 0x00, 0x03, 0x00,
                      0xFF, 0xDA, 0x00, 0x02, 0x78, 0xFF, 0xD9};
  for (const Bytes& file : {png, jpeg}) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, file.size()}) {
      EXPECT_FALSE(cutshort(file, piece)) << file.size() << " bytes in pieces of " << piece;
      EXPECT_FALSE(cutshort(file + Bytes{0, 0, 0}, piece)) << "bytes after the end are not a cut";
    }
    for (std::size_t length = 1; length < file.size(); length += 1 + length / 16)
      EXPECT_TRUE(cutshort(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)), 5))
          << "cut at " << length << " of " << file.size();
  }
  EXPECT_FALSE(cutshort({'G', 'I', 'F', '8', '9', 'a'}, 1)) << "other formats are not judged";
}

}  // namespace
