/*
 * Tests the palette PNG writer and the decoders from both sides. Seeded pictures go through
 * encoded(), and the result is checked both as raw header bytes and by reading the pixels back.
 * For interlacing and other depths, palettepng() writes files with libpng directly, using a
 * palette of its own, so decodeindexedpng is tried on input that the encoder under test did not
 * make. The remaining tests cover repeatable output and failures: a full device, an empty picture,
 * an oversized header and data cut short.
 */
#include "io/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "tests/support/rig.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Sixteen colours of the test's own: the library takes whatever it is given.
const colour::Palette palette = [] {
  colour::Palette p{};
  // Each channel stays within a byte up to i = 15, which gives 255, 15 and 225. Red differs in
  // every entry, so a colour leads back to one index.
  for (int i = 0; i < 16; ++i)
    p[i] = {static_cast<std::uint8_t>(17 * i), static_cast<std::uint8_t>(255 - 16 * i), static_cast<std::uint8_t>(i * i)};
  return p;
}();

// Stretches of 1 to 200 pixels, each of one of `colours`.
Bytes randomindices(unsigned seed, int width, int height, const std::vector<std::uint8_t>& colours) {
  // The standard fixes this generator's sequence, and plain remainders are used instead of library
  // distributions, so a seed gives the same picture everywhere.
  std::mt19937 random(seed);
  Bytes indices(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < indices.size();) {
    // The run is clipped to the pixels left, so the last one ends exactly at the end; it is at
    // least 1, so the loop always advances.
    const std::size_t n = std::min<std::size_t>(1 + random() % 200, indices.size() - i);
    std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(i), n, colours[random() % colours.size()]);
    i += n;
  }
  return indices;
}

Bytes encoded(const Bytes& indices, int width, int height) {
  Bytes png;
  std::string why;
  EXPECT_TRUE(io::encodepalettepng(indices.data(), width, height, palette, png, why)) << why;
  return png;
}

TEST(PngFile, IsAPaletteImageOfTheFewestBitsItsColoursNeedThatReadsBackTheSame) {
  const struct {
    std::vector<std::uint8_t> colours;
    int bits;  // a pixel
  } cases[] = {
      {{5}, 1},
      {{0, 15}, 1},
      {{3, 9, 12}, 2},
      {{1, 2, 4, 8}, 2},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 4},
      {{15, 7, 3, 1, 0}, 4},
  };
  testing_support::ScratchDirectory scratch;
  for (const auto& c : cases) {
    // An odd width, so that the last byte of a row is part filled.
    const int width = 637, height = 40;
    const Bytes indices = randomindices(c.bits * 31 + static_cast<unsigned>(c.colours.size()), width, height, c.colours);
    const Bytes png = encoded(indices, width, height);
    // The fixed offsets below need 41 bytes: 8 of signature, 25 of IHDR chunk (depth at 24, colour
    // type at 25), then the next chunk's length at 33 and its name at 37 to 40.
    ASSERT_GT(png.size(), 41u);
    EXPECT_EQ(png[24], c.bits) << c.colours.size() << " colours: bit depth";
    EXPECT_EQ(png[25], 3) << "colour type: palette";
    // A chunk's length is big-endian and a palette entry takes 3 bytes, so the three colours {3,
    // 9, 12} give a length of 9 and 3 entries.
    const std::uint32_t entries = (static_cast<std::uint32_t>(png[33]) << 24 | png[34] << 16 | png[35] << 8 | png[36]) / 3;
    EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "PLTE");
    EXPECT_EQ(entries, std::set<std::uint8_t>(c.colours.begin(), c.colours.end()).size()) << "only the colours used";
    scratch.write("picture.png", png);
    // At 1 bit a pixel can only hold 0 or 1, so a picture of colours 0 and 15 cannot store 15 as
    // such; passing the full palette lets the reader give back the original numbers.
    EXPECT_EQ(io::readindexedpng("picture.png", width, height, palette), indices) << c.colours.size() << " colours";
    io::RgbaImage image;
    std::string why;
    ASSERT_TRUE(io::decodepng(png.data(), png.size(), 1'000'000, image, why)) << why;
    ASSERT_EQ(image.width * image.height, width * height);
    // The first pixel, one inside a row (12345 is row 19, column 242) and the last, 25479.
    for (std::size_t i : {std::size_t{0}, std::size_t{12345}, indices.size() - 1}) {
      const auto& colour = palette[indices[i]];
      EXPECT_EQ((Bytes{image.rgba.begin() + 4 * i, image.rgba.begin() + 4 * i + 4}),
                (Bytes{colour.r, colour.g, colour.b, 255})) << i;
    }
  }
}

// A palette PNG as another program may write one: `bits` a pixel, with or
// without interlacing, its first entry see-through (tRNS). Empty on failure.
void appendbytes(png_structp png, png_bytep data, std::size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
bool writepalette(png_structp png, png_infop info, png_bytepp rows, int width, int height, int bits, bool interlaced,
                  Bytes& out) {
  // A libpng error jumps back here. Nothing in this function has a destructor to be skipped, and
  // the caller owns the libpng structs and frees them on either outcome.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &out, appendbytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bits, PNG_COLOR_TYPE_PALETTE,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 256> entries;
  // The blue value wraps at a byte: entry 37 gives 259, stored as 3.
  for (int i = 0; i < 256; ++i)
    entries[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7)};
  png_set_PLTE(png, info, entries.data(), 1 << bits);
  png_byte seethrough = 0;
  // One alpha value covers entry 0 alone; entries beyond the tRNS list are opaque by the PNG
  // standard.
  png_set_tRNS(png, info, &seethrough, 1, nullptr);
  png_write_info(png, info);
  // The rows hold one index per byte; this has libpng pack them to the file's depth.
  png_set_packing(png);
  png_set_interlace_handling(png);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}
// Takes the indices by value because libpng wants non-const row pointers; the rows point into this
// copy, which lives until the writing is done.
Bytes palettepng(Bytes indices, int width, int height, int bits, bool interlaced) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = &indices[static_cast<std::size_t>(y) * width];
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = writepalette(png, info, rows.data(), width, height, bits, interlaced, out);
  png_destroy_write_struct(&png, &info);
  return written ? out : Bytes{};
}

// libansilove's PNGs (through libgd) are palette images of 1, 2, 4 or 8
// bits a pixel; each reads back to its own indices and palette.
TEST(PngFile, APaletteImageOfAnyDepthDecodesToItsIndices) {
  for (const int bits : {1, 2, 4, 8})
    for (const bool interlaced : {false, true}) {
      const int width = 637, height = 41;  // rows that end inside a byte
      std::vector<std::uint8_t> colours;
      for (int i = 0; i < (1 << bits); ++i) colours.push_back(static_cast<std::uint8_t>(i));
      const Bytes indices = randomindices(static_cast<unsigned>(bits), width, height, colours);
      const Bytes png = palettepng(indices, width, height, bits, interlaced);
      ASSERT_FALSE(png.empty());
      io::IndexedImage image;
      std::string why;
      ASSERT_TRUE(io::decodeindexedpng(png.data(), png.size(), 1'000'000, image, why)) << why;
      EXPECT_EQ(image.width, width);
      EXPECT_EQ(image.height, height);
      EXPECT_EQ(image.indices, indices) << bits << " bits, interlaced " << interlaced;
      // Four bytes of RGBA an entry: 8 in all at 1 bit, 1024 at 8 bits.
      ASSERT_EQ(image.colours.size(), 4u << bits);
      EXPECT_EQ((Bytes{image.colours.begin(), image.colours.begin() + 8}), (Bytes{0, 255, 0, 0, 1, 254, 7, 255}));
      const std::size_t last = (std::size_t{1} << bits) - 1;
      // Green of the last entry shows the palette was read to its end: at 4 bits that is entry 15,
      // byte 61, value 240.
      EXPECT_EQ(image.colours[4 * last + 1], 255 - last) << "the last entry, " << last;
    }
}

TEST(PngFile, IsTheSameFileEveryTime) {
  const Bytes indices = randomindices(7, 640, 480, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(encoded(indices, 640, 480), encoded(indices, 640, 480));
}

TEST(PngFile, AWriteThatFailsIsReported) {
  testing_support::ScratchDirectory scratch;
  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice("full", why)) << why;
  std::FILE* full = std::fopen("full", "wb");
  ASSERT_NE(full, nullptr);
  // A picture of one colour compresses to so little that a buffer could hold it all and put off
  // the error until fclose.
  std::setvbuf(full, nullptr, _IONBF, 0);  // every write reaches the device
  const Bytes indices(640 * 480, 3);
  EXPECT_FALSE(io::writepalettepng(full, indices.data(), 640, 480, palette, why));
  EXPECT_EQ(why, std::strerror(ENOSPC));
  std::fclose(full);
  EXPECT_FALSE(io::writepalettepng(full, indices.data(), 0, 480, palette, why));
  EXPECT_EQ(why, "empty picture");
}

TEST(PngFile, DecodingChecksTheDeclaredSizeFirst) {
  // 3.6 billion pixels would take 14.4 GB as RGBA, so the refusal has to come from the header,
  // before room is made for them.
  const Bytes bomb = testing_support::pngdeclaring(60000, 60000);
  io::RgbaImage image;
  std::string why;
  EXPECT_FALSE(io::decodepng(bomb.data(), bomb.size(), 50'000'000, image, why));
  EXPECT_NE(why.find("declares 60000x60000 pixels, more than 50 megapixels"), std::string::npos) << why;
  // Twenty bytes end inside IHDR, after the width and before the height.
  EXPECT_FALSE(io::decodepng(bomb.data(), 20, 50'000'000, image, why)) << "a cut-off header";
  io::IndexedImage indexed;
  // Emptied so that the search below cannot match the message left by the other decoder.
  why.clear();
  EXPECT_FALSE(io::decodeindexedpng(bomb.data(), bomb.size(), 50'000'000, indexed, why));
  EXPECT_NE(why.find("declares 60000x60000 pixels, more than 50 megapixels"), std::string::npos) << why;
  EXPECT_FALSE(io::decodeindexedpng(bomb.data(), 20, 50'000'000, indexed, why)) << "a cut-off header";
  const Bytes sound = encoded(Bytes(64 * 48, 3), 64, 48);
  // The header is whole and the size within the limit, so only the missing data can cause the
  // refusal; the closing IEND chunk is 12 bytes, and cutting 20 reaches past it.
  EXPECT_FALSE(io::decodeindexedpng(sound.data(), sound.size() - 20, 50'000'000, indexed, why)) << "cut-off pixels";
}

}  // namespace
