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

std::string writetemp(const Bytes& bytes) {
  const std::string path = std::filesystem::temp_directory_path() / ("afz-tool-" + std::to_string(std::random_device{}()));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

Bytes randompicture(unsigned seed) {
  std::mt19937 random(seed);
  Bytes indices(640 * 480);
  for (std::size_t i = 0; i < indices.size();) {  // stretches of 1 to 200 pixels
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
  auto linear = [](double v) { v /= 255; return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  for (std::uint8_t i : mixed) light += linear(platform::vga::palette[i].g);
  EXPECT_NEAR(light / static_cast<double>(mixed.size()), linear(0x80), 0.01);
}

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

bool writebytes(const std::string& path, const Bytes& bytes, std::string& why) {
  return io::writeoutput(path, [&](std::FILE* out, std::string& reason) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
    reason = std::strerror(errno);
    return false;
  }, why);
}

// The names in a folder, to see that no temporary is left behind.
std::set<std::string> listing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(OutputFile, ReplacesWholeOrNotAtAll) {
  testing_support::ScratchDirectory scratch;
  scratch.write("old.000", {1, 2, 3});
  std::string why;
  const bool failed = io::writeoutput("old.000", [](std::FILE* out, std::string& reason) {
    std::fputs("half", out);
    reason = "the body gave up";
    return false;
  }, why);
  EXPECT_FALSE(failed);
  EXPECT_EQ(why, "the body gave up");
  EXPECT_EQ(readall("old.000"), (Bytes{1, 2, 3}));
  EXPECT_EQ(listing(scratch.path()), std::set<std::string>{"old.000"}) << "a temporary was left behind";
  ASSERT_TRUE(writebytes("old.000", {4, 5}, why)) << why;
  EXPECT_EQ(readall("old.000"), (Bytes{4, 5}));
  EXPECT_EQ(listing(scratch.path()), std::set<std::string>{"old.000"});
}

TEST(OutputFile, GivesNewFilesTheUmasksModeAndKeepsAReplacedOnesMode) {
  testing_support::ScratchDirectory scratch;
  const mode_t previous = ::umask(027);
  std::string why;
  const bool made = writebytes("new.000", {1}, why);
  ::umask(previous);
  ASSERT_TRUE(made) << why;
  struct stat st;
  ASSERT_EQ(::stat("new.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(::chmod("new.000", 0604), 0);
  ASSERT_TRUE(writebytes("new.000", {2}, why)) << why;
  ASSERT_EQ(::stat("new.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(OutputFile, FollowsSymlinksToTheirEnd) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("real");
  scratch.write("real/target.000", {1});
  std::filesystem::create_symlink("target.000", "real/second");  // relative to its own folder
  std::filesystem::create_symlink("real/second", "first");
  std::filesystem::create_symlink("real/none.000", "dangling");
  std::string why;
  ASSERT_TRUE(writebytes("first", {7}, why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink("first") && std::filesystem::is_symlink("real/second"));
  EXPECT_EQ(readall("real/target.000"), Bytes{7});
  ASSERT_TRUE(writebytes("dangling", {8}, why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink("dangling"));
  EXPECT_EQ(readall("real/none.000"), Bytes{8});
  std::filesystem::create_symlink("loop", "loop");
  EXPECT_FALSE(writebytes("loop", {9}, why));
  EXPECT_EQ(why, std::strerror(ELOOP));
}

// An access control list as the kernel stores it (system.posix_acl_access
// or _default): version 2, then entries of tag, permissions and id.
std::vector<char> acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  std::vector<char> value;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) value.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  put(2, 4);
  for (const auto& [tag, permissions, id] : entries) put(tag, 2), put(permissions, 2), put(id, 4);
  return value;
}
constexpr std::uint32_t userobj = 0x01, user = 0x02, groupobj = 0x04, mask = 0x10, other = 0x20, anyone = ~0u;
constexpr std::uint32_t r = 4, w = 2, x = 1;

std::optional<std::vector<char>> attribute(const char* path, const char* name) {
  const ssize_t size = ::getxattr(path, name, nullptr, 0);
  if (size < 0) return std::nullopt;
  std::vector<char> value(static_cast<std::size_t>(size));
  if (::getxattr(path, name, value.data(), value.size()) != size) return std::nullopt;
  return value;
}
bool setattribute(const char* path, const char* name, const std::vector<char>& value) {
  return ::setxattr(path, name, value.data(), value.size(), 0) == 0;
}
std::vector<char> text(const char* s) { return std::vector<char>(s, s + std::strlen(s)); }

// Replaced by a rename, which keeps the old file whole through any failure:
// the file's attributes and ACL go over to the new one (not its
// capabilities), and its other hard links keep the old contents, as said.
TEST(OutputFile, AReplacedFileKeepsItsAttributesAndItsOtherLinksTheOldContents) {
  testing_support::ScratchDirectory scratch;
  scratch.write("old.000", {1});
  ASSERT_EQ(::chmod("old.000", 0640), 0);
  const std::vector<char> access = acl({{userobj, r | w, anyone}, {user, r, 65534}, {groupobj, r, anyone},
                                        {mask, r, anyone}, {other, 0, anyone}});
  ASSERT_TRUE(setattribute("old.000", "user.memorial", text("for Nova"))) << "this test needs a file system "
      "with user extended attributes and ACLs (" << scratch.path() << "): " << std::strerror(errno);
  ASSERT_TRUE(setattribute("old.000", "system.posix_acl_access", access)) << std::strerror(errno);
  // Capabilities (version 2: CAP_NET_RAW permitted and effective) need
  // CAP_SETFCAP to set, as CI's root has; elsewhere the case is left out.
  std::vector<char> capability(20, 0);
  capability[0] = 1, capability[3] = 2, capability[5] = 0x20;
  const bool capable = setattribute("old.000", "security.capability", capability);
  ASSERT_EQ(::link("old.000", "other.000"), 0);
  const std::optional<std::vector<char>> kept = attribute("old.000", "system.posix_acl_access");
  ASSERT_TRUE(kept);

  std::string why, note;
  ASSERT_TRUE(io::writeoutput("old.000", [](std::FILE* out, std::string&) { return std::fputc(2, out) == 2; },
                              why, &note)) << why;
  EXPECT_EQ(readall("old.000"), Bytes{2});
  EXPECT_EQ(attribute("old.000", "user.memorial"), text("for Nova"));
  EXPECT_EQ(attribute("old.000", "system.posix_acl_access"), kept);
  if (capable) {
    EXPECT_FALSE(attribute("old.000", "security.capability")) << "capabilities went over to a new program";
    // The kernel drops them from a file that is written; an empty one is not.
    ASSERT_TRUE(setattribute("other.000", "security.capability", capability));
    ASSERT_TRUE(io::writeoutput("other.000", [](std::FILE*, std::string&) { return true; }, why)) << why;
    EXPECT_FALSE(attribute("other.000", "security.capability")) << "capabilities went over to an empty file";
    ASSERT_TRUE(writebytes("other.000", {1}, why)) << why;
  }
  struct stat st;
  ASSERT_EQ(::stat("old.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(note, "written as a new file; its 1 other hard link keeps the old contents");
  EXPECT_EQ(readall("other.000"), Bytes{1});
  EXPECT_EQ(listing(scratch.path()), (std::set<std::string>{"old.000", "other.000"}));
  note.clear();
  ASSERT_TRUE(writebytes("other.000", {3}, why)) << why;
  ASSERT_TRUE(io::writeoutput("other.000", [](std::FILE* out, std::string&) { return std::fputc(4, out) == 4; },
                              why, &note)) << why;
  EXPECT_EQ(note, "") << "a file with no other link is replaced without a word";

  // A folder's default ACL is for new files: a new one gets it, a replaced one
  // keeps what it had, here none.
  std::filesystem::create_directory("shared");
  scratch.write("shared/plain.000", {1});
  ASSERT_TRUE(setattribute("shared", "system.posix_acl_default",
                           acl({{userobj, r | w | x, anyone}, {user, r | w | x, 65534}, {groupobj, r | x, anyone},
                                {mask, r | w | x, anyone}, {other, 0, anyone}}))) << std::strerror(errno);
  ASSERT_TRUE(writebytes("shared/plain.000", {2}, why)) << why;
  ASSERT_TRUE(writebytes("shared/new.000", {2}, why)) << why;
  EXPECT_FALSE(attribute("shared/plain.000", "system.posix_acl_access")) << "the folder's default came in";
  EXPECT_TRUE(attribute("shared/new.000", "system.posix_acl_access"));
}

void makefulldevice(const char* name) {
  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice(name, why)) << why;
}

TEST(OutputFile, RefusesWhatCannotBeWritten) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  makefulldevice("full");
  const struct {
    const char* path;
    std::string why;
  } cases[] = {
      {"folder", std::strerror(EISDIR)},
      {"nofolder/x.000", std::string("creating a file beside it: ") + std::strerror(ENOENT)},
      {"full", std::strerror(ENOSPC)},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(writebytes(c.path, Bytes(10000, 1), why)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_directory("folder"));
  EXPECT_TRUE(std::filesystem::is_character_file("full")) << "a device is written where it is";
}

std::string pngfile(const Bytes& indices, int width, int height) {
  const std::string path = writetemp({});
  std::string why;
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
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST(PngFile, DecodingChecksTheDeclaredSizeFirst) {
  const Bytes indices(64 * 48, 9);
  const std::string path = pngfile(indices, 64, 48);
  const Bytes bomb = pngdeclaring(readall(path), 60000, 60000);
  std::remove(path.c_str());
  tools::Image image;
  std::string why;
  EXPECT_FALSE(tools::decodepng(bomb.data(), bomb.size(), image, why));
  EXPECT_NE(why.find("declares 60000x60000"), std::string::npos) << why;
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

TEST(ImageLoad, SaysWhyNoPictureCanBeMade) {
  testing_support::ScratchDirectory scratch;
  const std::string small = pngfile(Bytes(64 * 48, 9), 64, 48);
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
  EXPECT_EQ(testing_support::goldenmismatch(*screen, AFZ_SOURCE_DIR "/tests/golden/sample.png"), "");
}
}  // namespace
