#include "show/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "tests/support/rig.h"

namespace {
using testing_support::picturebytes;
using testing_support::Rig;
using Bytes = std::vector<std::uint8_t>;

// Runs of one colour, as many codes of at most 63 as it takes.
Bytes run(int count, std::uint8_t colour) {
  Bytes codes;
  for (; count > 0; count -= 63) {
    codes.push_back(static_cast<std::uint8_t>(0xC0 | std::min(count, 63)));
    codes.push_back(colour);
  }
  return codes;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Whole rows of one colour, each encoded on its own.
Bytes rows(int n, std::uint8_t colour) {
  Bytes codes;
  for (int i = 0; i < n; ++i) codes = codes + run(640, colour);
  return codes;
}

struct Decoded {
  Rig rig;
  explicit Decoded(const Bytes& file, const std::function<void(Rig&)>& setup = {}) {
    if (setup) setup(rig);
    rig.entergraphics();
    picturefile = std::tmpfile();
    std::fwrite(file.data(), 1, file.size(), picturefile);
    std::rewind(picturefile);
    showpicture();
    atend = std::getc(picturefile) == EOF;
    std::fclose(picturefile);
    picturefile = nullptr;
  }
  bool atend = false;
};

// Expected pixels: (x, y) -> colour; every other pixel must be black.
using Expect = std::map<std::pair<int, int>, int>;
Expect with(Expect e, int x0, int x1, int y, int colour) {  // x0 to x1 - 1 of row y
  for (int x = x0; x < x1; ++x) e[{x, y}] = colour;
  return e;
}

struct Case {
  const char* name;
  Bytes file;
  Expect expect;
  // Rows whose every pixel has this colour (checked besides `expect`).
  std::vector<std::pair<int, int>> fullrows = {};
};

void check(const Case& c) {
  Decoded d(c.file);
  EXPECT_TRUE(d.atend) << c.name << ": the file is read to its end";
  for (auto [row, colour] : c.fullrows)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(d.rig.at(x, row), colour) << c.name << " at " << x << "," << row;
  for (auto [where, colour] : c.expect)
    EXPECT_EQ(d.rig.at(where.first, where.second), colour) << c.name << " at " << where.first << "," << where.second;
  // Nothing else was drawn.
  int stray = 0;
  for (int y = 0; y < 480; ++y) {
    bool full = false;
    for (auto [row, colour] : c.fullrows) full |= row == y;
    if (full) continue;
    for (int x = 0; x < 640; ++x)
      if (d.rig.at(x, y) != 0 && !c.expect.count({x, y})) ++stray;
  }
  EXPECT_EQ(stray, 0) << c.name << ": pixels drawn where none were expected";
}

TEST(Decoder, CodesBecomePixels) {
  const Case cases[] = {
      {"literals, left to right from the top-left", picturebytes({1, 2, 0xBF}), {{{0, 0}, 1}, {{1, 0}, 2}, {{2, 0}, 15}}},
      {"a run repeats the next byte", picturebytes({0xC3, 4, 5}), {{{0, 0}, 4}, {{1, 0}, 4}, {{2, 0}, 4}, {{3, 0}, 5}}},
      {"a zero-length run eats its colour byte", picturebytes({0xC0, 9, 6}), {{{0, 0}, 6}}},
      {"colours above 15 show their low four bits", picturebytes({0x1E, 0xC1, 0xF3, 0xC2, 0xC7}),
       {{{0, 0}, 14}, {{1, 0}, 3}, {{2, 0}, 7}, {{3, 0}, 7}}},
      {"a truncated run code plots nothing", picturebytes({3, 0xC5}), {{{0, 0}, 3}}},
      {"a file of exactly 128 bytes draws nothing", picturebytes({}), {}},
      {"a file shorter than its header draws nothing", Bytes(100, 7), {}},
      {"the header is never read", [] {
         Bytes file = picturebytes({2});
         for (int i = 0; i < 128; ++i) file[i] = 0xC5;  // would be runs if decoded
         return file;
       }(), {{{0, 0}, 2}}},
      {"a run ending at column 640 starts the next row", picturebytes(run(630, 1) + run(10, 2) + Bytes{5}),
       with(with({{{0, 1}, 5}}, 0, 630, 0, 1), 630, 640, 0, 2)},
  };
  for (const Case& c : cases) check(c);
}

TEST(Decoder, AFullScreenAndRowsBeyondIt) {
  // 480 rows of alternating colours, then a palette block: 0x0C and 768 bytes,
  // decoded into rows 480 and below, which the display drops.
  Bytes codes;
  for (int y = 0; y < 480; ++y) codes = codes + rows(1, static_cast<std::uint8_t>(y % 16));
  codes.push_back(0x0C);
  for (int i = 0; i < 768; ++i) codes.push_back(static_cast<std::uint8_t>(i));
  Decoded d(picturebytes(codes));
  EXPECT_TRUE(d.atend);
  for (int y : {0, 1, 15, 240, 479})
    for (int x : {0, 319, 639}) EXPECT_EQ(d.rig.at(x, y), y % 16) << x << "," << y;
}

TEST(Decoder, APaletteBlockBelowAShortPictureShowsAsAStrip) {
  Bytes codes = rows(10, 3);
  codes.push_back(0x0C);
  codes = codes + Bytes(768, 0x2A);  // literal bytes, colour 10
  Case c{"palette strip", picturebytes(codes), with(with({{{0, 10}, 12}}, 1, 640, 10, 10), 0, 129, 11, 10)};
  for (int y = 0; y < 10; ++y) c.fullrows.push_back({y, 3});
  check(c);
}

TEST(Decoder, ARunPastColumn639LeavesTheRowUntilTheColumnComesRound) {
  // 630 pixels, then a run of 20 that carries x to 650: the row never ends,
  // the following pixels fall off the screen, and 65,536 pixels after the
  // row's start the 16-bit column is back at 0 on the same row.
  const Bytes codes = run(630, 1) + run(20, 2) + run(65536 - 650, 4) + Bytes{5, 6};
  check({"16-bit column", picturebytes(codes), with(with({{{0, 0}, 5}, {{1, 0}, 6}}, 2, 630, 0, 1), 630, 640, 0, 2)});
}

TEST(Decoder, FromAPipeTheHeaderIsReadPast) {
  // A pipe cannot seek: the 128 header bytes are read and dropped, and the
  // pixels after them start at (0, 0) as from a file.
  Bytes file = picturebytes(Bytes{3, 0xC2, 4, 5});
  std::fill_n(file.begin(), 128, 0xC5);  // runs, were they decoded
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], file.data(), file.size()), static_cast<ssize_t>(file.size()));
  close(fds[1]);
  Rig rig;
  rig.entergraphics();
  picturefile = fdopen(fds[0], "rb");
  ASSERT_NE(picturefile, nullptr);
  showpicture();
  EXPECT_EQ(std::getc(picturefile), EOF);
  std::fclose(picturefile);
  picturefile = nullptr;
  Bytes expected(640 * 480, 0);
  std::copy_n(Bytes{3, 4, 4, 5}.begin(), 4, expected.begin());
  EXPECT_EQ(rig.screen(), expected);
}

TEST(Decoder, NoFileDrawsNothing) {
  Rig rig;
  rig.entergraphics();
  picturefile = nullptr;
  showpicture();
  EXPECT_EQ(rig.screen(), std::vector<std::uint8_t>(640 * 480, 0));
}

TEST(Decoder, PaintsFromTheTopDownAsTimePasses) {
  // Frames captured while painting show the picture growing row by row.
  std::vector<int> paintedrows;
  Decoded d(picturebytes(rows(480, 9)), [&](Rig& rig) {
    rig.host.onframe([&](platform::nanoseconds, const std::uint8_t* indices) {
      int painted = 0;
      while (painted < 480 && indices[painted * 640 + 639] == 9) ++painted;
      paintedrows.push_back(painted);
    });
  });
  ASSERT_GE(paintedrows.size(), 50u) << "about one second of frames at 59.94 Hz";
  for (std::size_t i = 1; i < paintedrows.size(); ++i) EXPECT_GE(paintedrows[i], paintedrows[i - 1]);
  EXPECT_LT(paintedrows.front(), 20);
}
}  // namespace

namespace {
// Every frame a decode of `file` presents, with its time, on `rig` as it stands.
std::vector<std::pair<platform::nanoseconds, std::vector<std::uint8_t>>> framesof(Rig& rig, const Bytes& file) {
  std::vector<std::pair<platform::nanoseconds, std::vector<std::uint8_t>>> frames;
  rig.host.onframe([&](platform::nanoseconds when, const std::uint8_t* indices) {
    frames.emplace_back(when, std::vector<std::uint8_t>(indices, indices + 640 * 480));
  });
  picturefile = std::tmpfile();
  std::fwrite(file.data(), 1, file.size(), picturefile);
  std::rewind(picturefile);
  showpicture();
  std::fclose(picturefile);
  picturefile = nullptr;
  rig.host.onframe({});
  return frames;
}
}  // namespace

TEST(Decoder, AResetMachineDecodesAsANewOne) {
  const Bytes file = picturebytes(rows(30, 9) + run(100, 4) + Bytes{0xC0 | 7, 0x1D});
  Rig fresh;
  fresh.entergraphics();
  const auto expected = framesof(fresh, file);
  ASSERT_FALSE(expected.empty());

  Rig reused;
  reused.entergraphics();
  framesof(reused, picturebytes(rows(200, 14)));  // other memory, later time
  poke(platform::vga::segment, 0xF000, 0x5A);     // display memory below the screen
  outportb(platform::vga::graphicsindex, platform::vga::gcmode);
  outportb(platform::vga::graphicsdata, 0x08);    // read mode 1
  setcolor(3);
  reused.machine.keyboard.press({'a', 0x1E});
  reused.reset();
  outportb(platform::vga::graphicsindex, platform::vga::gcmode);
  EXPECT_EQ(inportb(platform::vga::graphicsdata), 0) << "graphics registers as the mode set leaves them";
  EXPECT_EQ(framesof(reused, file), expected);
  EXPECT_EQ(reused.machine.clock.now(), fresh.machine.clock.now());
  EXPECT_EQ(reused.machine.vga.read(0xF000), 0) << "memory below the screen cleared";
  EXPECT_FALSE(reused.machine.keyboard.ready());
}
