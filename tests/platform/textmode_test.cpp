/*
 * Renders text consoles into byte-per-pixel screens and checks cell colours, cursor and character
 * blinking, visible rows and the font itself. The drawing tests fill a console through its output
 * calls, pass it with an elapsed time to drawn, and inspect the result. Because time is only an
 * argument, a year of blinking is tested without waiting. expectcell takes its dots from the same
 * font the drawing uses, so a badly shaped glyph is left to the golden image and the TextFont
 * tests to catch.
 */
#include "platform/textmode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/textfont.h"
#include "show/show.h"
#include "tests/support/rig.h"

namespace {
using namespace platform;
using textmode::cellheight;
using textmode::cellwidth;
using textmode::height;
using textmode::width;
using Screen = std::vector<std::uint8_t>;

// Times from the mode's figures, worked out by hand: a frame is
// 900 x 449 / 28.322 MHz = 14,268,060.17 ns, so the cursor's toggles fall at
// 8 frames = 114,144,481.3 ns and 16 frames = 228,288,962.6 ns, rounded up.
constexpr nanoseconds eightframes = 114'144'482, sixteenframes = 228'288'963;

// The drawing, checked for writes past its end.
Screen drawn(const Console& console, nanoseconds elapsed) {
  // The filler 0xEE is no colour index (those are 0 to 15), so it exposes both a pixel left
  // undrawn inside the screen and a stray write into the guard after it.
  constexpr std::size_t size = width * height, guard = 4096;
  Screen screen(size + guard, 0xEE);
  textmode::draw(console, elapsed, screen.data());
  EXPECT_EQ(Screen(screen.begin() + size, screen.end()), Screen(guard, 0xEE)) << "written past the end";
  screen.resize(size);
  return screen;
}

std::uint8_t at(const Screen& screen, int x, int y) { return screen[y * width + x]; }

// The cell's 9x16 pixels as they should stand: the glyph in `foreground`, the
// rest (and the ninth column) in `background`.
void expectcell(const Screen& screen, int row, int column, unsigned char c, int foreground, int background,
                const std::string& what) {
  const textfont::Glyph& glyph = textfont::glyph(c);
  for (int line = 0; line < cellheight; ++line)
    for (int x = 0; x < cellwidth; ++x) {
      // The shift binds tighter than the mask, so this tests bit 7 - x: dot 0 is the high bit and
      // dot 7 the low one.
      const bool set = x < 8 && (glyph[line] << x & 0x80);
      // A failed ASSERT returns from this helper only, so a bad cell is reported once, at its
      // first wrong dot, and the caller goes on to the next cell.
      ASSERT_EQ(at(screen, column * cellwidth + x, row * cellheight + line), set ? foreground : background)
          << what << ": cell " << row << "," << column << " at dot " << x << ", line " << line;
    }
}

// The sink is declared before the console because members are built in that order and the console
// is constructed with it.
struct QuietConsole {
  ConsoleSink sink;
  Console console;
  explicit QuietConsole(std::uint8_t attribute = text::lightgreyonblack, int rows = text::defaultrows)
      : console(rows, attribute, sink) {}
};

TEST(TextMode, TheScreenAfterTheWholeShowIsItsGoldenImage) {
  testing_support::ScratchDirectory dir;
  dir.write(picturename, testing_support::picturebytes({0xC0 | 40, 2}));
  testing_support::Rig rig;
  rig.host.press(2 * second, {'\r', 0x1C});
  // The show's own output is captured and dropped to keep it out of the test log; the comparison
  // uses the machine's console, not this text.
  testing::internal::CaptureStdout();
  const int status = runshow();
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0);

  const std::string reference = AFZ_SOURCE_DIR "/tests/golden/textscreen.png";
  // Elapsed time 0 falls in the cursor's visible phase. An empty string from goldenmismatch means
  // that the images agree.
  EXPECT_EQ(testing_support::goldenmismatch(drawn(rig.machine.console, 0), reference, width, height), "");
}

TEST(TextMode, TheCursorBlinksEveryEightFramesOfSeventyHertz) {
  struct Case {
    nanoseconds when;
    bool shown;
  };
  // The cursor shows while frame / 8 is even: frame 70 gives 8, shown, and frame 700 gives 87,
  // hidden. The long times catch drift: a frame cut to whole nanoseconds loses about 0.17 ns,
  // which after a year's 2.2 billion frames is over a third of a second, some 25 frames.
  const Case cases[] = {
      {0, true},
      {eightframes - 1, true},
      {eightframes, false},
      {sixteenframes - 1, false},
      {sixteenframes, true},
      {1 * second, true},            // frame 70
      {10 * second, false},          // frame 700
      {3600 * second, true},         // frame 252,311
      {604'800 * second, false},     // a week: frame 42,388,383
      {31'536'000 * second, false},  // a year: frame 2,210,251,403
  };
  // The cursor rests on a 'g' in yellow on blue, whose descender reaches into
  // the cursor's scan lines.
  QuietConsole q(0x1E);
  // Two line breaks and two spaces put the 'g' at row 2, column 2, and the backspace moves the
  // cursor back onto it without erasing it.
  q.console.cputs("\r\n\r\n  g\b");
  const textfont::Glyph& g = textfont::glyph('g');
  for (const Case& c : cases) {
    const Screen screen = drawn(q.console, c.when);
    for (int line = 0; line < cellheight; ++line)
      for (int x = 0; x < cellwidth; ++x) {
        const bool underline = c.shown && (line == 13 || line == 14);
        const bool dot = x < 8 && (g[line] << x & 0x80);
        ASSERT_EQ(at(screen, 2 * cellwidth + x, 2 * cellheight + line), underline || dot ? 14 : 1)
            << "at " << c.when << " ns, dot " << x << ", line " << line;
      }
  }
}

TEST(TextMode, TheNextChangeIsTheNextCursorToggle) {
  // The answer is strictly later than the time given: asked exactly at a toggle, it names the
  // following one, so a caller sleeping until then never gets a wait of zero. Rounding up matters
  // too, since at 114,144,481 ns the toggle, due at .3 past it, has not yet happened.
  const std::pair<nanoseconds, nanoseconds> cases[] = {
      {0, eightframes},
      {eightframes - 1, eightframes},
      {eightframes, sixteenframes},
      {sixteenframes, 342'433'444},                       // 24 frames
      {1 * second, 1'027'300'332},                        // frame 72
      {31'536'000 * second, 31'536'000'069'656'098},      // frame 2,210,251,408
  };
  for (auto [elapsed, next] : cases) EXPECT_EQ(textmode::nextchange(elapsed), next) << elapsed;
}

TEST(TextMode, ABlinkingCharacterShowsOnlyItsBackgroundInTheOffPhase) {
  QuietConsole q(0x1E);  // yellow on blue
  q.console.textcolor(0x8E);
  q.console.cputs("A");
  q.console.textcolor(0x0E);
  // The line break takes the cursor off row 0; its underline would otherwise be drawn in a cell
  // next to those checked.
  q.console.cputs("B\r\n");
  struct Case {
    nanoseconds when;
    bool shown;
  };
  // Characters blink at half the cursor's rate, 16 frames on and 16 off, so the full cycle is 32
  // frames.
  for (const Case& c : {Case{0, true}, Case{sixteenframes - 1, true}, Case{sixteenframes, false},
                        Case{2 * sixteenframes - 1, false}, Case{2 * sixteenframes, true}}) {
    const Screen screen = drawn(q.console, c.when);
    const std::string what = "at " + std::to_string(c.when) + " ns";
    expectcell(screen, 0, 0, c.shown ? 'A' : ' ', 14, 1, what);
    expectcell(screen, 0, 1, 'B', 14, 1, what + ", not blinking");
  }
}

TEST(TextMode, EachCellTakesItsAttributesColours) {
  struct Case {
    std::uint8_t attribute;
    int foreground, background;
  };
  const Case cases[] = {
      {0x4F, 15, 4},  // white on red
      {0x08, 8, 0},   // the credits' dark grey
      {0x61, 1, 6},   // blue on brown
      {0x70, 0, 7},   // black on light grey
      {0xF0, 0, 7},   // bit 7 blinks: the background stays light grey, not white
  };
  for (const Case& c : cases) {
    // The attribute is split in two: the background, bits 4 to 6, comes from the console's
    // starting attribute, while textcolor supplies the foreground and the blink bit. 0xF0 thus
    // becomes 0x70 and 0x80.
    QuietConsole q(c.attribute & 0x70);
    q.console.textcolor(c.attribute & 0x8F);
    // '_' and '*' reach the eighth dot, which the ninth does not repeat.
    const std::string text = "W@g_*";
    q.console.cputs(("\r\n\r\n\r\n     " + text + "\r\n").c_str());
    const Screen screen = drawn(q.console, 0);
    for (int i = 0; i < static_cast<int>(text.size()); ++i)
      expectcell(screen, 3, 5 + i, text[i], c.foreground, c.background, "attribute " + std::to_string(c.attribute));
  }
}

TEST(TextMode, ALightGreyMessageOnRowFourStandsAsADosProgramsWould) {
  QuietConsole q;
  q.console.textcolor(8);
  q.console.cputs("Artwork: Nova R [eLM]\r\nCoding: Zorv [Drem]\r\n\r\n\r\n");
  q.console.textcolor(7);
  const std::string message = "af-zirud: cannot open the picture file \"af-zirud.000\": No such file";
  q.console.cputs(message.c_str());
  q.console.cputs("\r\n");
  const Screen screen = drawn(q.console, eightframes);  // the cursor hidden
  // All 80 columns are checked, so the blanks after the message must have the right background as
  // well.
  for (int column = 0; column < text::columns; ++column) {
    const unsigned char c = column < static_cast<int>(message.size()) ? message[column] : ' ';
    expectcell(screen, 4, column, c, 7, 0, "the message");
    // The expected character is read back from the console, so this row checks how the credits are
    // drawn, not what they say.
    expectcell(screen, 0, column, q.console.cell(0, column).c, 8, 0, "the credits");
  }
}

TEST(TextMode, OnlyTheFirstTwentyFiveRowsAreShownAndMissingOnesAreBlack) {
  for (int rows : {1, 10, 25, 60}) {
    QuietConsole q(0x70, rows);
    for (int row = 0; row < rows; ++row) q.console.cputs("X\r\n");
    const Screen screen = drawn(q.console, eightframes);
    const int shown = std::min(rows, 25);
    // Dot 8 is the ninth column of the first cell, which holds background whether or not an 'X'
    // stands there.
    for (int y = 0; y < height; ++y)
      ASSERT_EQ(at(screen, 8, y), y < shown * cellheight ? 7 : 0) << rows << " rows, line " << y;
  }
}

// The glyphs: the grid of a VGA text font.
TEST(TextFont, EveryPrintableCharacterHasItsOwnGlyph) {
  // insert reports false for a glyph already in the set, which is how two characters with the same
  // shape are found.
  std::set<textfont::Glyph> seen;
  for (unsigned char c = 0x21; c <= 0x7E; ++c) {
    EXPECT_NE(textfont::glyph(c), textfont::Glyph{}) << "'" << c << "' is blank";
    EXPECT_TRUE(seen.insert(textfont::glyph(c)).second) << "'" << c << "' looks like another character";
  }
  EXPECT_EQ(textfont::glyph(' '), textfont::Glyph{});
  for (int c : {0x00, 0x1F, 0x7F, 0x80, 0xC4, 0xFF})
    EXPECT_EQ(textfont::glyph(static_cast<unsigned char>(c)), textfont::Glyph{}) << c;
}

TEST(TextFont, LettersStandOnTheBaselineAtTheirHeights) {
  struct Case {
    const char* letters;
    int top, bottom;  // first and last scan line with a dot
  };
  // Q is missing from the capitals, and i, j and t from the small letters: only letters that fit a
  // group's exact top and bottom are listed.
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789bdfhkl", 2, 11},  // capitals, figures and ascenders
      {"acemnorsuvwxz", 5, 11},                              // the x-height
      {"gpqy", 5, 14},                                       // descenders
  };
  for (const Case& c : cases)
    for (const char* p = c.letters; *p; ++p) {
      const textfont::Glyph& g = textfont::glyph(static_cast<unsigned char>(*p));
      // The two searches stop at the first and last non-empty scan lines. Their bounds keep a
      // blank glyph from running off the array; it ends with top at 15 and fails the comparison.
      int top = 0, bottom = textfont::glyphheight - 1;
      while (top < bottom && !g[top]) ++top;
      while (bottom > top && !g[bottom]) --bottom;
      EXPECT_EQ(top, c.top) << "'" << *p << "'";
      EXPECT_EQ(bottom, c.bottom) << "'" << *p << "'";
      // With the low bit clear, a letter has an empty dot at its right edge in addition to the
      // cell's ninth column.
      for (std::uint8_t row : g) EXPECT_EQ(row & 1, 0) << "'" << *p << "' reaches column 7";
    }
  for (unsigned char c = 0x20; c <= 0x7E; ++c) {
    const textfont::Glyph& g = textfont::glyph(c);
    EXPECT_EQ(g[0] | g[1] | g[15], 0) << "'" << c << "': rows 0, 1 and 15 stay clear";
  }
}
}  // namespace
