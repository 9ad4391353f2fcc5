/*
 * Sends art through ansiart::render, with libansilove doing the drawing, and checks the 640x480
 * palette indices, the notes or the refusal text that come back. render() and refusal() wrap that
 * call for art that must succeed or must fail, while the hostile files call it directly because
 * either outcome can be right. Pixels are read with at(): in the default font a character cell is
 * 8 pixels wide and 16 high, so column c starts at x = 8c and row r at y = 16r. The golden-image
 * test goes further, passing the indices through PCX and the show's own renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/ansi/fixtures.h"
#include "tests/support/rig.h"
#include "tools/read/ansiart.h"
#include "tools/read/ansilove.h"
#include "tools/read/convert.h"
#include "tools/picture/pcx.h"
#include "tools/picture/png.h"
#include "tools/picture/render.h"

namespace {
using ansifixtures::Bytes;
using ansifixtures::SauceFields;
using ansifixtures::withsauce;
namespace ansiart = tools::ansiart;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The request is taken by value so the library can be filled in here, and callers name only the
// format, font, first row or dithering. A failed render is recorded with its reason, but the test
// goes on with whatever picture was left, since a gtest ASSERT cannot be used in a function that
// returns a value.
ansiart::Picture render(const Bytes& file, ansiart::Request request = {}) {
  request.library = ansiart::runlibansilove;
  ansiart::Picture picture;
  std::string why;
  EXPECT_TRUE(ansiart::render(file, request, picture, why)) << why;
  return picture;
}

// The reason is returned whole, and callers compare it in full, so a change of wording in a
// refusal breaks these tests.
std::string refusal(const Bytes& file, ansiart::Request request = {}) {
  request.library = ansiart::runlibansilove;
  ansiart::Picture picture;
  std::string why;
  EXPECT_FALSE(ansiart::render(file, request, picture, why));
  return why;
}

// Rows of 640 indices follow one another, so at(p, 4, 8) reads index 8 * 640 + 4 = 5124. Nothing
// checks the range: x must stay below 640 and y below 480.
std::uint8_t at(const ansiart::Picture& p, int x, int y) { return p.indices[static_cast<std::size_t>(y) * 640 + x]; }

// ANSI's colour numbers 0-7 are red-green-blue bits the other way round from the VGA's.
constexpr int vgaofansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Only a dot in the last path component counts: "ans" has no dot at all and "dir.ans/file" has one
// only in its folder, so both give no format.
TEST(AnsiArt, FormatComesFromTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    std::optional<ansiart::Format> format;
  } cases[] = {{"a/b/ART.ANS", ansiart::Format::ansi}, {"x.Nfo", ansiart::Format::ansi},
               {"file_id.diz", ansiart::Format::ansi}, {"logo.XB", ansiart::Format::xbin},
               {"dump.bin", ansiart::Format::binary},  {"t.tnd", ansiart::Format::tundra},
               {"photo.png", std::nullopt},             {"ans", std::nullopt},
               {"dir.ans/file", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ansiart::formatofpath(c.path), c.format) << c.path;
}

// Comparing with the art drawn alone catches any trailing text that reaches the picture, since a
// stray character would change some index.
TEST(AnsiArt, TheCommentBlockAndRecordAreNeverDrawn) {
  const Bytes art = text("\x1b[31mtwo\r\n\x1b[32mrows\r\n");
  const auto alone = render(art).indices;
  SauceFields withoutend;
  withoutend.endoffile = false, withoutend.commentlines = 2;
  for (const SauceFields& f : {withoutend, SauceFields{}}) EXPECT_EQ(render(withsauce(art, f)).indices, alone);
}

TEST(AnsiArt, IceColoursGiveBrightBackgroundsWhereSauceAsks) {
  const Bytes ice = ansifixtures::icecolours();
  Bytes blinking = ice;
  // The SAUCE record is the last 128 bytes, so size - 128 is its first byte, and its flags lie 105
  // bytes further on.
  blinking[blinking.size() - 128 + 105] = 0;  // the same art, its record's flags cleared
  const auto bright = render(ice), dark = render(blinking);
  for (int bg = 0; bg < 16; ++bg) {
    // Each background has a group of five columns, and its fourth is a space, where no glyph hides
    // the colour. For bg 2 that is column 13, and x = 13 * 8 + 4 = 108 is the middle of the cell.
    const int x = (bg * 5 + 3) * 8 + 4;  // inside each group's space
    // For bg 12 the low three bits are 4, which is VGA 1, so 9 is expected with ice colours and 1
    // without them.
    EXPECT_EQ(at(bright, x, 8), vgaofansi[bg % 8] + (bg >= 8 ? 8 : 0)) << bg;
    EXPECT_EQ(at(dark, x, 8), vgaofansi[bg % 8]) << bg;
  }
}

TEST(AnsiArt, SauceWidthWrapsTheText) {
  const auto picture = render(ansifixtures::width40());
  // 100 characters: the 41st starts the second row at the left edge, nothing right of 320.
  std::set<int> second, beyond;
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 8; ++x) second.insert(at(picture, x, y));
  for (int y = 0; y < 480; ++y)
    for (int x = 320; x < 640; ++x) beyond.insert(at(picture, x, y));
  // Two or more indices in one cell mean a glyph over its background, where a blank cell would
  // give just one.
  EXPECT_GT(second.size(), 1u);
  EXPECT_EQ(beyond, std::set<int>{0});
}

TEST(AnsiArt, BinaryTextWithoutSauceIsEightyColumns) {
  // 160 full blocks in white: libansilove's own default would put them on one row.
  Bytes cells;
  for (int i = 0; i < 160; ++i) cells.push_back(0xDB), cells.push_back(0x0F);
  const auto picture = render(cells, {ansiart::Format::binary});
  EXPECT_EQ(at(picture, 0, 16), 15) << "the 81st cell starts the second row";
  EXPECT_EQ(at(picture, 639, 31), 15);
  EXPECT_EQ(at(picture, 0, 32), 0);
}

TEST(AnsiArt, AWidthBeyondLibansilovesIsSetAsideAndSaid) {
  SauceFields f;
  // For character art this SAUCE field holds the width in columns, and 65535 is the most its 16
  // bits can hold.
  f.tinfo1 = 65535;
  const auto picture = render(withsauce(ansifixtures::width40(), f));
  ASSERT_EQ(picture.notes.size(), 1u);
  EXPECT_EQ(picture.notes[0], "SAUCE gives a width of 65535 columns, more than libansilove's 4096; 80 are used");
}

TEST(AnsiArt, TheRowWindowAndWhatItSays) {
  const Bytes tall = ansifixtures::tall();
  // The third request field is the first row to show. With 16-line cells 480 / 16 = 30 rows fit,
  // so starting at 40 ends at 69.
  const auto top = render(tall), further = render(tall, {ansiart::Format::ansi, nullptr, 40});
  ASSERT_EQ(further.notes, std::vector<std::string>{"100 text rows; rows 40 to 69 are shown"});
  EXPECT_EQ(top.notes, std::vector<std::string>{"100 text rows; rows 0 to 29 are shown"});
  const auto last = render(tall, {ansiart::Format::ansi, nullptr, 90});
  EXPECT_EQ(last.notes, std::vector<std::string>{"100 text rows; rows 90 to 99 are shown"});
  std::set<int> below;
  for (int y = 10 * 16; y < 480; ++y)
    for (int x = 0; x < 640; ++x) below.insert(at(last, x, y));
  EXPECT_EQ(below, std::set<int>{0}) << "black below the art's end";
  // The 80x50 font has cells 8 lines high, so 480 / 8 = 60 rows fit, 0 to 59.
  const auto small = render(tall, {ansiart::Format::ansi, ansiart::fontnamed("80x50"), 0});
  EXPECT_EQ(small.notes, std::vector<std::string>{"100 text rows; rows 0 to 59 are shown"});
  const auto own = render(ansifixtures::xbin(), {ansiart::Format::xbin, ansiart::fontnamed("80x50"), 0});
  EXPECT_EQ(own.notes, std::vector<std::string>{"XBin, Artworx and iCE Draw art keep their own font; --font is not used"});
  // Rows count from 0, so 100 is the first row past the end, while 99 further down is still shown.
  EXPECT_EQ(refusal(tall, {ansiart::Format::ansi, nullptr, 100}),
            "the art has 100 text rows (0 to 99); --row 100 is past them");
  // One row, and one row shown, are said in the singular.
  EXPECT_EQ(refusal(text("one row"), {ansiart::Format::ansi, nullptr, 1}),
            "the art has 1 text row (row 0); --row 1 is past it");
  EXPECT_EQ(render(tall, {ansiart::Format::ansi, nullptr, 99}).notes,
            std::vector<std::string>{"100 text rows; row 99 is shown"});
}

TEST(AnsiArt, ACursorMoveStopsAtTheEdgeItRunsIntoHoweverLarge) {
  // Each drawn as the same move by a count that reaches the edge; the
  // character after it is drawn there, not lost left of the art.
  struct Case {
    const char* what;
    // The small count just reaches the edge. After "A" the cursor is in column 1, so 79 to the
    // right brings it to 80; after "AB" two to the left bring it to 0. The large counts do not fit
    // a signed 32-bit number: 4294967295 would wrap to -1 and turn the move round.
    std::string large, small;
  } cases[] = {
      {"right by 2^31", "A\x1b[2147483648CB", "A\x1b[79CB"},
      {"right by 2^32 - 1", "A\x1b[4294967295CB", "A\x1b[79CB"},
      {"left by 2^32 - 1", "AB\x1b[4294967295DC", "AB\x1b[2DC"},
      {"up by 2^32 - 1", "A\r\n\x1b[4294967295AB", "A\r\n\x1b[1AB"},
      {"up by 4000000000", "A\x1b[4000000000AB", "AB"},
  };
  for (const Case& c : cases) {
    const auto large = render(text("\x1b[1;37m" + c.large)), small = render(text("\x1b[1;37m" + c.small));
    EXPECT_EQ(large.indices, small.indices) << c.what;
    EXPECT_TRUE(large.notes.empty()) << c.what << ": " << (large.notes.empty() ? "" : large.notes[0]);
    std::set<int> drawn(large.indices.begin(), large.indices.end());
    // Two blank pictures would also be equal, so this makes sure that white text (15) on black was
    // really drawn.
    EXPECT_EQ(drawn, (std::set<int>{0, 15})) << c.what;
  }
  // The character after the move to the edge starts the next row.
  const auto right = render(text("\x1b[1;37mA\x1b[2147483648C\xdb"));
  // A full block colours its whole cell, so any pixel of column 0 in the second row will do; 16 +
  // 8 is that row's middle line.
  EXPECT_EQ(at(right, 3, 16 + 8), 15);
}

TEST(AnsiArt, TallArtIsDrawnFromItsWindowAlone) {
  // The byte 1 opens a TundraDraw position, a row and a column of four bytes each. They are
  // appended one by one below because text() takes a string literal, which would end at its first
  // zero byte.
  Bytes tundra = text("\x18TUNDRA24A\x01");
  // The row is stored high byte first: 0x4E20 is 20000.
  for (std::uint8_t b : std::initializer_list<std::uint8_t>{0, 0, 0x4E, 0x20, 0, 0, 0, 0}) tundra.push_back(b);  // row 20000
  tundra.push_back('B');
  Bytes xbin = ansifixtures::xbin();
  xbin[7] = 0xFF, xbin[8] = 0xFF;  // 65535 rows, of which 25 carry cells
  Bytes feeds = text("A");
  // "A" is on row 0 and each feed goes down one, so "B" lands on row 5000, which makes 5001 rows.
  feeds.insert(feeds.end(), 5000, '\n');
  feeds.push_back('B');
  Bytes pcb = text("@X1FA");
  // More feeds than 16 bits can count, so a row counter that wrapped at 65536 would give a wrong
  // total.
  pcb.insert(pcb.end(), 70000, '\n');
  pcb.push_back('B');
  struct Case {
    const char* what;
    Bytes file;
    ansiart::Format format;
    std::string note;
  } cases[] = {
      {"cursor to row 60000", text("A\x1b[60000;1HB"), ansiart::Format::ansi, "60000 text rows"},
      {"cursor down 9999", text("A\x1b[9999BB"), ansiart::Format::ansi, "10000 text rows"},
      {"5000 line feeds", feeds, ansiart::Format::ansi, "5001 text rows"},
      {"a sequence reads on past a letter it lacks", text("A\x1b[40;1xHBC"), ansiart::Format::ansi, "40 text rows"},
      {"a TundraDraw jump", tundra, ansiart::Format::tundra, "20000 text rows"},
      {"70000 PCBoard line feeds", pcb, ansiart::Format::pcboard, "70001 text rows"},
      {"an XBin header", xbin, ansiart::Format::xbin, "65535 text rows of 16 lines"},
  };
  for (const Case& c : cases) {
    const auto picture = render(c.file, {c.format});
    ASSERT_FALSE(picture.notes.empty()) << c.what;
    // The row note is the last one, and rfind from position 0 tests for a prefix. The added
    // semicolon ends the phrase, so "40 text rows" cannot match a note that goes on with "of 16
    // lines".
    EXPECT_EQ(picture.notes.back().rfind(c.note + ";", 0), 0u) << c.what << ": " << picture.notes.back();
    if (c.format == ansiart::Format::tundra) continue;  // its 'A' is black on black
    if (c.format == ansiart::Format::xbin) {
      EXPECT_EQ(picture.indices, render(ansifixtures::xbin(), {c.format}).indices) << "the same 25 rows on top";
      continue;
    }
    std::set<int> first;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) first.insert(at(picture, x, y));
    EXPECT_GT(first.size(), 1u) << c.what << ": the first cell is drawn";
  }
}

TEST(AnsiArt, ColoursOutsideTheSixteenTakeTheNearestOrAreDithered) {
  // PabloDraw's 24-bit sequences: a strip of blocks in a blue between the
  // palette's, after a palette blue one, over a black row whose first pixels
  // the error carried down from the strip would turn blue.
  Bytes art = text("\x1b[0;34m");
  art.push_back(0xDB);
  // The leading 1 picks the foreground, and 0, 0, 187 is its red, green and blue, a little
  // brighter than the palette's blue of 170.
  const Bytes between = text("\x1b[1;0;0;187t");
  art.insert(art.end(), between.begin(), between.end());
  // These fill cells 1 to 20, pixels 8 to 167, which is the range read for the strip; cell 0 holds
  // the palette blue.
  art.insert(art.end(), 20, 0xDB);
  const auto nearest = render(art), dithered = render(art, {ansiart::Format::ansi, nullptr, 0, true});
  std::set<int> plain, mixed, blue, below;
  for (int y = 0; y < 16; ++y) {
    for (int x = 8; x < 168; ++x) plain.insert(at(nearest, x, y)), mixed.insert(at(dithered, x, y));
    for (int x = 0; x < 8; ++x) blue.insert(at(nearest, x, y)), blue.insert(at(dithered, x, y));
  }
  for (int x = 0; x < 640; ++x) below.insert(at(dithered, x, 16));
  EXPECT_EQ(plain, std::set<int>{tools::nearestcolour(0, 0, 187)});
  EXPECT_GT(mixed.size(), 1u);
  EXPECT_EQ(blue, std::set<int>{1}) << "a palette colour stays exact, dithered or not";
  EXPECT_EQ(below, std::set<int>{0}) << "black stays black under dithered colours";
}

TEST(AnsiArt, BrokenArtIsRefusedWithItsReason) {
  Bytes compressed = ansifixtures::xbin();
  compressed[10] |= 0x04;
  compressed.resize(compressed.size() - 1);
  struct Case {
    const char* what;
    Bytes file;
    ansiart::Format format;
    std::string why;
  } cases[] = {
      {"an XBin cut in its header", ansifixtures::truncatedxbin(), ansiart::Format::xbin, "an XBin cut inside its header"},
      {"--format xb on ANSI", ansifixtures::pairs(), ansiart::Format::xbin, "not XBin: it does not begin with XBIN and 0x1A"},
      {"a PCBoard colour past F", text("@XZZA"), ansiart::Format::pcboard,
       "PCBoard art with an @X colour that is no hexadecimal digit, which libansilove refuses"},
      {"TundraDraw cut in a code", text("\x18TUNDRA24A\x06\x41"), ansiart::Format::tundra,
       "TundraDraw art that ends inside a code, which libansilove refuses"},
      {"not TundraDraw", text("TUNDRA"), ansiart::Format::tundra, "not TundraDraw art: it does not begin with 24 and TUNDRA24"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.file, {c.format}), c.why) << c.what;
}

// Each hostile file through the whole render, libansilove and all: its notes,
// or its refusal, are the lines the tool must write, and none carries a
// control character to the terminal.
TEST(AnsiArt, HostileArtIsMadeOrRefusedWithItsLines) {
  for (const ansifixtures::Hostile& h : ansifixtures::hostile()) {
    const auto format = ansiart::formatofpath(h.name);
    // The format is dereferenced next, so a name without a known extension has to stop the test
    // here.
    ASSERT_TRUE(format) << h.name;
    ansiart::Request request{*format};
    request.library = ansiart::runlibansilove;
    ansiart::Picture picture;
    std::string why;
    const bool made = ansiart::render(h.bytes, request, picture, why);
    EXPECT_EQ(made, h.made) << h.name << ": " << why;
    // A refusal counts as a single line, so h.lines holds either the notes or the one reason.
    const std::vector<std::string> lines = made ? picture.notes : std::vector<std::string>{why};
    EXPECT_EQ(lines, h.lines) << h.name;
    for (const std::string& line : lines)
      EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
          << h.name << ": " << line;
    if (made) {
      EXPECT_EQ(picture.indices.size(), 640u * 480u) << h.name;
    }
  }
}

TEST(AnsiArt, WhatLibansiloveWouldCrashOnIsRefused) {
  Bytes xbin = ansifixtures::xbin();
  // This replaces the whole flag byte, so the bit for a font of its own (0x02) goes as well.
  xbin[10] = 0x10;  // 512 characters, no font of them
  EXPECT_EQ(refusal(xbin, {ansiart::Format::xbin}),
            "an XBin of 512 characters without their font, which libansilove cannot draw");
}

TEST(AnsiArt, EveryPairRendersAsItsGoldenImageThroughTheShow) {
  testing_support::ScratchDirectory scratch;
  // The scratch directory has to outlive renderpicture, which opens the file by the same relative
  // name.
  scratch.write("pairs.000", tools::pcx::encode(render(ansifixtures::pairs()).indices));
  std::string why;
  const auto screen = tools::renderpicture("pairs.000", why);
  ASSERT_TRUE(screen) << why;
  // goldenmismatch describes the difference, so an empty result means the images match.
  EXPECT_EQ(testing_support::goldenmismatch(*screen, AFZ_SOURCE_DIR "/tests/golden/ansi-pairs.png"), "");
}

}  // namespace
