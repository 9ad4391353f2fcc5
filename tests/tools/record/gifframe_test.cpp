#include "tools/record/gifframe.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {
using Bytes = std::vector<std::uint8_t>;

// A GIF of one `width` x `height` frame holding `data`, decoded by giflib:
// its pixels as the file gives them.
Bytes decoded(const Bytes& data, int width, int height, int transparent = -1) {
  Bytes file = {'G', 'I', 'F', '8', '9', 'a', static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0xF3, 0, 0};
  for (int i = 0; i < 16; ++i) file.insert(file.end(), {static_cast<std::uint8_t>(i), 0, 0});
  if (transparent >= 0) file.insert(file.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0});
  file.insert(file.end(), {0x2C, 0, 0, 0, 0, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                           static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), 0});
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(0x3B);
  struct Source {
    const Bytes& bytes;
    std::size_t at = 0;
  } source{file};
  auto read = [](GifFileType* gif, GifByteType* out, int size) {
    auto& from = *static_cast<Source*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(size), from.bytes.size() - from.at);
    std::memcpy(out, from.bytes.data() + from.at, n);
    from.at += n;
    return static_cast<int>(n);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return {};
  Bytes pixels;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1)
    pixels.assign(gif->SavedImages[0].RasterBits, gif->SavedImages[0].RasterBits + width * height);
  else
    ADD_FAILURE() << GifErrorString(gif->Error);
  DGifCloseFile(gif, &error);
  return pixels;
}

// Pixels of colours below `colours`, in runs and repeats, as a screen has.
Bytes pixelsof(unsigned seed, std::size_t count, int colours) {
  std::mt19937 random(seed);
  Bytes pixels;
  while (pixels.size() < count) {
    const std::size_t run = 1 + random() % 12;
    const auto colour = static_cast<std::uint8_t>(random() % colours);
    for (std::size_t i = 0; i < run && pixels.size() < count; ++i) pixels.push_back(colour);
  }
  return pixels;
}

// What the coder writes reads back as it was given: the code widths grow
// and a fresh dictionary starts (past 4096 strings) as the decoder expects,
// at each code size.
TEST(GifFrame, CodesThatGiflibReadsBack) {
  const struct {
    int bits, width, height;
  } cases[] = {{2, 1, 1}, {2, 300, 200}, {3, 640, 9}, {4, 640, 480}, {4, 7, 3}, {8, 256, 64}};
  for (const auto& c : cases) {
    const Bytes pixels = pixelsof(static_cast<unsigned>(c.bits * c.width), static_cast<std::size_t>(c.width) * c.height,
                                  1 << c.bits);
    for (const int lastcode : {4095, 4093})
      EXPECT_EQ(decoded(tools::gif::lzw(pixels, c.bits, nullptr, 0, lastcode), c.width, c.height), pixels)
          << c.bits << " bits, " << c.width << "x" << c.height << ", a fresh dictionary after code " << lastcode;
  }
}

// A kept pixel reads back as its own colour or as the transparent one, a
// changed pixel as its own; one whose colour the code size cannot hold is
// transparent.
TEST(GifFrame, KeptPixelsAreTheirOwnColourOrTransparent) {
  constexpr int width = 640, height = 40;
  const Bytes own = pixelsof(5, width * height, 16);
  std::mt19937 random(9);
  std::vector<std::uint8_t> kept(own.size());
  Bytes small = own;  // colours 0-2 where changed, for a 2-bit code
  for (std::size_t i = 0; i < own.size(); ++i) {
    kept[i] = random() % 3 != 0;
    if (!kept[i]) small[i] = own[i] % 3;
  }
  for (const auto& [pixels, bits] : {std::pair{own, 4}, std::pair{small, 2}}) {
      const std::uint8_t clear = 3;
      const Bytes read = decoded(tools::gif::lzw(pixels, bits, &kept, clear), width, height, clear);
      ASSERT_EQ(read.size(), pixels.size());
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (kept[i] && pixels[i] < 1 << bits)
          ASSERT_TRUE(read[i] == pixels[i] || read[i] == clear) << i << ", " << bits << " bits";
        else if (kept[i])
          ASSERT_EQ(read[i], clear) << i << ", " << bits << " bits";
        else
          ASSERT_EQ(read[i], pixels[i]) << i << ", " << bits << " bits";
      }
    }
}

// The frame as coded shows what it should over the frame before, and takes
// the least code size that its changes allow.
TEST(GifFrame, IsCodedTheShortestWayThatShowsItsChanges) {
  tools::gif::Frame frame{{0, 0, 640, 9}, 10, {}, {}};
  for (int i = 0; i < 640 * 9; ++i) {
    const bool text = i % 640 > 100 && i % 640 < 400 && i % 7 < 3;
    frame.pixels.push_back(text ? 15 : static_cast<std::uint8_t>(i % 640 / 40));  // white over bands of 16 colours
    frame.kept.push_back(!text);
  }
  tools::gif::Places places{};
  for (int i = 0; i < 16; ++i) places[i] = static_cast<std::uint8_t>(15 - i);  // white first
  const tools::gif::Coded coded = tools::gif::code(frame, places);
  EXPECT_EQ(coded.clear, 1) << "the least place no change takes";
  EXPECT_EQ(coded.data[0], 2) << "white and the transparent place take two bits";
  EXPECT_LT(coded.data.size(), tools::gif::lzw(frame.pixels, 4).size() * 2 / 3);
  const Bytes read = decoded(coded.data, 640, 9, coded.clear);
  ASSERT_EQ(read.size(), frame.pixels.size());
  for (std::size_t i = 0; i < read.size(); ++i)
    if (!frame.kept[i]) ASSERT_EQ(read[i], 0) << i << ": white, in place 0";
    else ASSERT_TRUE(read[i] == coded.clear || read[i] == places[frame.pixels[i]]) << i;
}

}  // namespace
