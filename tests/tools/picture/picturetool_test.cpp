/*
 * Plays the picture tools against one another and against fixed numbers. Arrays of palette
 * indices, one byte a pixel, go through the PCX encoder or the PNG writer into a file and come
 * back through renderpicture, readindexedpng, decodepng or loadimage to be compared. Other tests
 * pin how an RGBA image is matched to the 16 colours, fitted and dithered, how a cut JPEG or PNG
 * is told from a whole one, and the reason a refusal gives. Files from writetemp and pngfile are
 * the caller's to remove.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>

#include "io/outputfile.h"
#include "tests/support/rig.h"
#include "tools/read/convert.h"
#include "tools/read/imageload.h"
#include "tools/picture/pcx.h"
#include "tools/picture/png.h"
#include "tools/picture/render.h"
#include "tools/read/streamend.h"

namespace {
using Bytes = std::vector<std::uint8_t>;
namespace pcx = tools::pcx;

// The random number makes it unlikely that two runs at once share a name. The stream is a
// temporary, so the file is flushed and closed before the path is returned.
std::string writetemp(const Bytes& bytes) {
  const std::string path = std::filesystem::temp_directory_path() / ("afz-tool-" + std::to_string(std::random_device{}()));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes randompicture(unsigned seed) {
  std::mt19937 random(seed);
  Bytes indices(640 * 480);
  for (std::size_t i = 0; i < indices.size();) {  // stretches of 1 to 200 pixels
    // The last stretch is clipped: with 50 pixels left and a draw of 120, n is 50 and i ends
    // exactly on the size. Stretches cross row ends, where the encoder has to split them.
    const std::size_t n = std::min<std::size_t>(1 + random() % 200, indices.size() - i);
    std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(i), n, static_cast<std::uint8_t>(random() % 16));
    i += n;
  }
  return indices;
}

TEST(PictureFile, WhatMakeWritesTheShowPaintsBack) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const Bytes indices = randompicture(seed);
    const Bytes file = pcx::encode(indices);
    const std::string path = writetemp(file);
    std::string why;
    const auto screen = tools::renderpicture(path, why);
    // Removed before the assertion, which would leave the test and the file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(screen) << why;
    EXPECT_EQ(*screen, indices) << seed;
  }
}

TEST(PictureFile, IsAPcxOfOne8BitPlaneWithRowsEncodedOnTheirOwn) {
  Bytes indices(640 * 480, 5);
  indices[639] = 6;  // a run of 639 then one pixel, on every row the same
  const Bytes file = pcx::encode(indices);
  // The header's fields are read by netpbm and ImageMagick in interop.sh.
  // 639 = 10 runs of 63 and one of 9; the palette block closes the file.
  EXPECT_EQ(file[128], 0xFF);
  // A run takes two bytes: 0xC0 plus its length, then the colour. Ten runs of 63 fill bytes 128 to
  // 147, so the eleventh run's count is at 148: 0xC0 + 9 = 0xC9.
  EXPECT_EQ(file[128 + 20], 0xC9);
  EXPECT_EQ(file[file.size() - 769], 0x0C);
  EXPECT_EQ(file[file.size() - 768 + 3 * 6 + 1], 0x55) << "brown's green in the palette block";
}

TEST(PictureMake, StandardColoursMapToThemselves) {
  for (int i = 0; i < 16; ++i) {
    const auto& c = platform::vga::palette[i];
    EXPECT_EQ(tools::nearestcolour(c.r, c.g, c.b), i);
  }
  EXPECT_EQ(tools::nearestcolour(250, 250, 240), 15);
  EXPECT_EQ(tools::nearestcolour(160, 90, 20), 6) << "an orange brown is brown";
  EXPECT_EQ(tools::nearestcolour(20, 20, 30), 0);
}

TEST(PictureMake, AGreyStaysGrey) {
  // The display's greys are black, dark grey, light grey and white; cyan
  // (0,170,170) is as light as a grey of 150 and was once nearest to 125-130.
  const std::set<int> greys{0, 8, 7, 15};
  // An int, because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int v = 0; v < 256; ++v) {
    const auto g = static_cast<std::uint8_t>(v);
    EXPECT_TRUE(greys.contains(tools::nearestcolour(g, g, g))) << "grey " << v << " is " << tools::nearestcolour(g, g, g);
  }
  EXPECT_EQ(tools::nearestcolour(130, 130, 130), 7);
  EXPECT_EQ(tools::nearestcolour(128, 131, 131), 7) << "a grey with a trace of cyan";
  EXPECT_EQ(tools::nearestcolour(40, 160, 160), 3) << "a cyan is still cyan";
  EXPECT_EQ(tools::nearestcolour(80, 160, 160), 3) << "and a dull one too";
}

tools::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  tools::Image image{w, h, {}};
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
  return image;
}

// The scale is the smaller of 640/width and 480/height. For 1280x400 that is min(0.5, 1.2) = 0.5,
// and the 280 rows left over are shared as 140 above and 140 below. For 100x200 it is min(6.4,
// 2.4) = 2.4, with 200 columns left over on either side. The checks sit on both sides of an edge,
// so a shift by one pixel fails.
TEST(PictureMake, FitsKeepingTheAspectCentredOnBlack) {
  // 1280x400 shrinks to 640x200, centred: rows 140 to 339.
  const Bytes wide = tools::topicture(solid(1280, 400, 0xAA, 0, 0), false);
  EXPECT_EQ(wide[139 * 640 + 320], 0);
  EXPECT_EQ(wide[140 * 640 + 0], 4);
  EXPECT_EQ(wide[339 * 640 + 639], 4);
  EXPECT_EQ(wide[340 * 640 + 320], 0);
  // 100x200 grows to 240x480, columns 200 to 439.
  const Bytes tall = tools::topicture(solid(100, 200, 0, 0, 0xAA), false);
  EXPECT_EQ(tall[240 * 640 + 199], 0);
  EXPECT_EQ(tall[240 * 640 + 200], 1);
  EXPECT_EQ(tall[0 * 640 + 439], 1);
  EXPECT_EQ(tall[479 * 640 + 440], 0);
  // Transparent is black.
  const Bytes clear = tools::topicture(solid(640, 480, 255, 255, 255, 0), false);
  // The source is white at alpha 0, so a converter that dropped the alpha would give 15.
  EXPECT_EQ(clear, Bytes(640 * 480, 0));
}

TEST(PictureMake, DitheringMixesColoursToKeepTheTone) {
  // A mid grey between the display's greys: without dither one grey, with it a
  // mix whose mean brightness stays near the original.
  const tools::Image grey = solid(640, 480, 0x80, 0x80, 0x80);
  const Bytes flat = tools::topicture(grey, false), mixed = tools::topicture(grey, true);
  EXPECT_EQ(std::set<std::uint8_t>(flat.begin(), flat.end()).size(), 1u);
  EXPECT_GT(std::set<std::uint8_t>(mixed.begin(), mixed.end()).size(), 1u);
  double light = 0;
  // Undoes the sRGB curve, since mixed dots add up as light and not as byte values. A mix of 0x55
  // and 0xAA whose bytes average 0x80 has a mean light near 0.248, while 0x80 itself is 0.216; the
  // tolerance of 0.01 tells them apart.
  auto linear = [](double v) { v /= 255; return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  for (std::uint8_t i : mixed) light += linear(platform::vga::palette[i].g);
  EXPECT_NEAR(light / static_cast<double>(mixed.size()), linear(0x80), 0.01);
}

// Fitting scales 256x4 by 2.5 to a band of 640x10, so index 0 is there in any case from the black
// around it. The sets must be equal: a tinted pixel fails, and so does a grey that goes unused.
TEST(PictureMake, AGreyRampIsDrawnInGreysAloneDitheredOrNot) {
  tools::Image ramp{256, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto g = static_cast<std::uint8_t>(x);
      ramp.rgba.insert(ramp.rgba.end(), {g, g, g, 255});
    }
  for (const bool dither : {false, true}) {
    const Bytes picture = tools::topicture(ramp, dither);
    EXPECT_EQ(std::set<std::uint8_t>(picture.begin(), picture.end()), (std::set<std::uint8_t>{0, 8, 7, 15}))
        << (dither ? "dithered" : "plain");
  }
}

Bytes readall(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ASSERT_TRUE returns from this helper alone: a failure is recorded, but the calling test runs on.
void makefulldevice(const char* name) {
  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice(name, why)) << why;
}

std::string pngfile(const Bytes& indices, int width, int height) {
  const std::string path = writetemp({});
  std::string why;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a string.
  EXPECT_TRUE(io::writeoutput(path, [&](std::FILE* out, std::string& reason) {
    return tools::writepalettepng(out, indices.data(), width, height, reason);
  }, why)) << why;
  return path;
}

TEST(PngFile, IsA4BitPaletteImageThatReadsBackTheSame) {
  const Bytes indices = randompicture(7);
  const std::string path = pngfile(indices, 640, 480);
  const Bytes file = readall(path);
  ASSERT_GT(file.size(), 26u);
  EXPECT_EQ(file[24], 4) << "bit depth";
  EXPECT_EQ(file[25], 3) << "colour type: palette";
  EXPECT_EQ(tools::readindexedpng(path), indices);
  tools::Image image;
  std::string why;
  ASSERT_TRUE(tools::decodepng(file.data(), file.size(), image, why)) << why;
  ASSERT_EQ(image.width * image.height, 640 * 480);
  for (std::size_t i : {std::size_t{0}, std::size_t{12345}, std::size_t{640 * 480 - 1}}) {
    const auto& c = platform::vga::palette[indices[i]];
    EXPECT_EQ((Bytes{image.rgba.begin() + 4 * i, image.rgba.begin() + 4 * i + 4}), (Bytes{c.r, c.g, c.b, 255})) << i;
  }
  std::remove(path.c_str());
}

TEST(PngFile, AWriteThatFailsIsReported) {
  testing_support::ScratchDirectory scratch;
  makefulldevice("full");
  std::FILE* full = std::fopen("full", "wb");
  ASSERT_NE(full, nullptr);
  // A picture of one colour compresses so well that it could sit in stdio's buffer and fail only
  // at fclose, after writepalettepng had returned.
  std::setvbuf(full, nullptr, _IONBF, 0);  // every write reaches the device
  const Bytes indices(640 * 480, 3);
  std::string why;
  EXPECT_FALSE(tools::writepalettepng(full, indices.data(), 640, 480, why));
  EXPECT_EQ(why, std::strerror(ENOSPC));
  std::fclose(full);
}

// A PNG of `width` x `height` in its header, its IHDR's CRC made good again.
Bytes pngdeclaring(Bytes png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  const auto crc = static_cast<std::uint32_t>(crc32(0, &png[12], 17));  // "IHDR" and its 13 bytes
  // With the old CRC the decoder could refuse the header as damaged, and the size check would go
  // untested.
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST(PngFile, DecodingChecksTheDeclaredSizeFirst) {
  const Bytes indices(64 * 48, 9);
  const std::string path = pngfile(indices, 64, 48);
  // The pixel data is still that of 64x48. Making room for the declared size in RGBA would take
  // 60000 * 60000 * 4 bytes, or 14.4 GB.
  const Bytes bomb = pngdeclaring(readall(path), 60000, 60000);
  std::remove(path.c_str());
  tools::Image image;
  std::string why;
  EXPECT_FALSE(tools::decodepng(bomb.data(), bomb.size(), image, why));
  EXPECT_NE(why.find("declares 60000x60000"), std::string::npos) << why;
  // 20 bytes end after the width and before the height.
  EXPECT_FALSE(tools::decodepng(bomb.data(), 20, image, why)) << "a cut-off header";
}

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

TEST(StreamEnd, TellsAWholeJpegOrPngFromACutOne) {
  const std::string path = pngfile(randompicture(3), 640, 480);
  const Bytes png = readall(path);
  std::remove(path.c_str());
  // SOI; an APP1 segment whose data holds FF D9 (as an EXIF thumbnail does);
  // a start of scan; entropy-coded data with a stuffed FF 00, a restart marker
  // and fill bytes; a second scan, as a progressive file has; EOI.
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD9, 0xFF, 0xDA, 0x00, 0x02,
                      0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xC4, 0x00, 0x03, 0x00,
                      0xFF, 0xDA, 0x00, 0x02, 0x78, 0xFF, 0xD9};
  for (const Bytes& file : {png, jpeg}) {
    // Single bytes split markers and lengths across calls, so StreamEnd must carry its place from
    // one feed to the next.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, file.size()}) {
      EXPECT_FALSE(cutshort(file, piece)) << file.size() << " bytes in pieces of " << piece;
      EXPECT_FALSE(cutshort(file + Bytes{0, 0, 0}, piece)) << "bytes after the end are not a cut";
    }
    // The step is 1 up to a length of 16 and then grows, so the early bytes are cut at each place
    // without reading a long PNG thousands of times. The JPEG cut at 10 ends in FF D9 and still
    // counts as cut, since those bytes are data of the APP1 segment.
    for (std::size_t length = 1; length < file.size(); length += 1 + length / 16)
      EXPECT_TRUE(cutshort(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)), 5))
          << "cut at " << length << " of " << file.size();
  }
  EXPECT_FALSE(cutshort({'G', 'I', 'F', '8', '9', 'a'}, 1)) << "other formats are not judged";
}

TEST(ImageLoad, SaysWhyNoPictureCanBeMade) {
  testing_support::ScratchDirectory scratch;
  const std::string small = pngfile(Bytes(64 * 48, 9), 64, 48);
  // 40000x100 is just 4 megapixels, fewer than loadimage takes in the next test, so its width must
  // be what rules it out. 20000x6000 is half as wide but has 120 megapixels.
  scratch.write("bomb.png", pngdeclaring(readall(small), 40000, 100));
  scratch.write("flat.png", pngdeclaring(readall(small), 20000, 6000));
  std::remove(small.c_str());
  scratch.write("empty.png", {});
  scratch.write("words.png", {'h', 'e', 'l', 'l', 'o', '\n'});
  std::filesystem::create_directory("folder");
  const struct {
    const char* path;
    const char* why;  // the start of the reason
  } cases[] = {
      {"nosuch.png", "No such file or directory"},
      {"folder", "a directory"},
      {"/proc/self/mem", "Input/output error"},
      {"empty.png", "an empty file"},
      {"words.png", "not an image in a format"},
      {"bomb.png", "declares 40000x100 pixels"},
      {"flat.png", "declares 20000x6000 pixels"},
  };
  for (const auto& c : cases) {
    tools::Image image;
    std::string warning, why;
    EXPECT_FALSE(tools::loadimage(c.path, image, warning, why)) << c.path;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.path << ": " << why;
  }
}

TEST(ImageLoad, ReadsALargeImageAtAReducedScale) {
  struct Case {
    int width, height, loaded;  // loaded: the width it is read at
  };
  // Whole up to 24 megapixels (a phone's photo, as browsers decode it);
  // past that two image pixels for each screen pixel once fitted, in steps
  // of a half.
  for (const Case c : {Case{640, 480, 640}, Case{4000, 3000, 4000}, Case{6000, 4000, 6000}, Case{6000, 5000, 1500},
                       Case{8000, 4000, 2000}}) {
    const std::string path = pngfile(Bytes(static_cast<std::size_t>(c.width) * c.height, 4), c.width, c.height);
    tools::Image image;
    std::string warning, why;
    ASSERT_TRUE(tools::loadimage(path, image, warning, why)) << why;
    std::remove(path.c_str());
    // 6000x5000 is 30 megapixels and fits the screen at 576x480, so 1152 columns are wanted:
    // halving gives 3000, then 1500, and 750 would be too few. 8000x4000 fits at 640x320 and wants
    // 1280, so it stops at 2000. 6000x4000 is exactly 24 megapixels and stays whole.
    EXPECT_EQ(image.width, c.loaded) << c.width << "x" << c.height;
    EXPECT_EQ(image.height, c.loaded * c.height / c.width) << c.width << "x" << c.height;
    EXPECT_EQ(warning, "");
    const auto& red = platform::vga::palette[4];
    EXPECT_EQ((Bytes{image.rgba.begin(), image.rgba.begin() + 4}), (Bytes{red.r, red.g, red.b, 255}));
  }
}

TEST(PictureRender, AFailedReadIsAnErrorNotABlackScreen) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  std::string why;
  EXPECT_FALSE(tools::renderpicture("folder", why));
  EXPECT_EQ(why, std::strerror(EISDIR));
  // This file opens, but nothing is mapped at address 0, so it is the first read that fails.
  EXPECT_FALSE(tools::renderpicture("/proc/self/mem", why));
  EXPECT_EQ(why, std::strerror(EIO));
}

// Nothing read draws the same black screen as black pixels: named instead.
TEST(PictureRender, NothingToReadIsNamedNotABlackScreen) {
  testing_support::ScratchDirectory scratch;
  std::fclose(std::fopen("empty", "wb"));
  ASSERT_EQ(mkfifo("fifo", 0600), 0) << std::strerror(errno);
  std::string why;
  EXPECT_FALSE(tools::renderpicture("empty", why));
  EXPECT_EQ(why, "an empty file");
  // Opening a pipe for reading normally waits for a writer. None comes here, so a plain blocking
  // open would hang the test.
  EXPECT_FALSE(tools::renderpicture("fifo", why)) << "a named pipe with no writer, without waiting";
  EXPECT_EQ(why, "a named pipe that nothing was written to");
  // One byte is a picture: a code that draws a pixel (after a header cut short).
  std::FILE* one = std::fopen("one", "wb");
  std::fputc(0, one);
  std::fclose(one);
  EXPECT_TRUE(tools::renderpicture("one", why)) << why;
}

TEST(SamplePicture, RendersAsItsGoldenImage) {
  std::string why;
  const auto screen = tools::renderpicture(AFZ_SOURCE_DIR "/samples/af-zirud.000", why);
  ASSERT_TRUE(screen) << why;
  // An empty string means that the two images agree; any other text is shown with the failure.
  EXPECT_EQ(testing_support::goldenmismatch(*screen, AFZ_SOURCE_DIR "/tests/golden/sample.png"), "");
}
}  // namespace
