/*
 * Runs the whole show on the headless machine and checks what it leaves behind: exit status, both
 * output streams, the text console, the screen and the simulated clock. A test makes a scratch
 * directory, puts a picture file or something unreadable in it, and builds a Rig that looks for
 * the picture there. It then calls runwithkey, which schedules a keystroke, runs the show to its
 * end and gathers the results in an Outcome. The directory is declared before the Rig, so it
 * outlives the machine that reads from it.
 */
#include "show/show.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace {
using namespace platform;
using testing_support::picturebytes;
using testing_support::Rig;
using testing_support::ScratchDirectory;

const std::string artwork = "Artwork: Nova R [eLM]" + std::string(59, ' ');
const std::string coding = "Coding: Zorv [Drem]" + std::string(61, ' ');

std::vector<std::uint8_t> fullpicture(std::uint8_t colour) {
  std::vector<std::uint8_t> codes;
  // Runs of 40 divide a row evenly, 16 to each 640 pixels, so every row ends exactly at column
  // 640. A run crossing that column would keep the decoder on the same row.
  for (int i = 0; i < 480 * 640 / 40; ++i) codes.insert(codes.end(), {0xC0 | 40, colour});
  return codes;
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome runwithkey(Rig& rig, nanoseconds keytime) {
  // The key has to be scheduled beforehand, since runshow only comes back once the show is over.
  // Its time is on the machine's clock, not the real one.
  rig.host.press(keytime, {'\r', 0x1C});
  Outcome run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    // The show can end by returning a status or by throwing ProgramEnd from deeper down; both end
    // up in run.status, so tests need not know which happened.
    run.status = runshow();
  } catch (const ProgramEnd& end) {
    run.status = end.status;
  }
  run.out = testing::internal::GetCapturedStdout();
  run.err = testing::internal::GetCapturedStderr();
  return run;
}

TEST(Show, TheWholeRunEndsWithTheCreditsInDarkGrey) {
  ScratchDirectory dir;
  dir.write(picturename, picturebytes(fullpicture(2)));
  Rig rig;
  // Painting takes about one second, so a key at three seconds arrives while the scroller is
  // running.
  const Outcome run = runwithkey(rig, 3 * second);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(rig.host.displayopen());
  EXPECT_EQ(rig.host.displayopens(), 1);
  const Console& console = rig.machine.console;
  EXPECT_EQ(console.rowtext(0), artwork);
  EXPECT_EQ(console.rowtext(1), coding);
  for (int row = 2; row < console.rows(); ++row) EXPECT_EQ(console.rowtext(row), std::string(80, ' ')) << row;
  // Four rows carry the credits' attribute although only two hold visible text, which is why the
  // cursor ends on row 4.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(console.cell(row, 79).attribute, 0x08) << row;
  EXPECT_EQ(console.cell(4, 0).attribute, 0x07);
  EXPECT_EQ(console.cursorrow(), 4);
  EXPECT_EQ(console.cursorcolumn(), 0);
  EXPECT_FALSE(rig.machine.keyboard.ready()) << "the key was consumed";
}

TEST(Show, ABackgroundFoundAtStartFillsTheCreditRows) {
  ScratchDirectory dir;
  // 0x9E is the blink bit 0x80, background 1 and foreground 14. The credits keep only the
  // background and add dark grey, 8, which gives 0x18.
  Rig rig({.startattribute = 0x9E});  // blinking yellow on blue
  dir.write(picturename, picturebytes({}));
  runwithkey(rig, second);
  const Console& console = rig.machine.console;
  for (int row = 0; row < 4; ++row)
    for (int column : {0, 40, 79}) EXPECT_EQ(console.cell(row, column).attribute, 0x18) << row << "," << column;
  EXPECT_EQ(console.cell(4, 0).attribute, 0x07) << "the rest of the cleared screen stays black";
}

TEST(Show, AKeyTypedWhileThePictureIsPaintingEndsTheScrollerAtOnce) {
  ScratchDirectory dir;
  dir.write(picturename, picturebytes(fullpicture(5)));
  Rig rig;
  const Outcome run = runwithkey(rig, 500 * millisecond);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(rig.screen(), std::vector<std::uint8_t>(640 * 480, 5)) << "no text was drawn, no band cleared";
  EXPECT_LT(rig.machine.clock.now(), 1100 * millisecond);
  EXPECT_EQ(rig.machine.console.rowtext(0), artwork);
}

// A picture that paints for 20 s: runs of 63 pixels, a frame's worth
// of them every 80 or so, far more than the screen holds.
std::vector<std::uint8_t> longpicture() {
  std::vector<std::uint8_t> codes;
  // 100,000 runs of 63 are 6.3 million pixels, over 20 times the 307,200 of the screen.
  for (int i = 0; i < 100'000; ++i) codes.insert(codes.end(), {0xC0 | 63, 4});
  return codes;
}

// A key waits for the painting's end; a break (Ctrl+C, Ctrl+Break, a signal
// or a closed window as the hosts tell it) ends the run at the next frame,
// with no credits.
TEST(Show, ABreakDuringThePaintingEndsTheRunAtOnce) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> end;
    int status;
  };
  // Being constexpr, it can be used inside the lambdas below without being captured.
  constexpr nanoseconds when = 2 * second;
  // 143 is 128 plus 15, the number of SIGTERM, as shells report a process ended by it.
  const Case cases[] = {
      {"Ctrl+C", [](Rig& rig) { rig.host.pressbreak(when); }, status::interrupted},
      {"SIGTERM", [](Rig& rig) { rig.host.onsync([&rig](nanoseconds t) { if (t >= when) rig.host.endrun(143); }); },
       143},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.write(picturename, picturebytes(longpicture()));
    Rig rig;
    c.end(rig);
    // The key comes a second before the break, so the run also shows that a waiting key does not
    // stop the painting.
    const Outcome run = runwithkey(rig, second);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_LT(rig.machine.clock.now(), when + 2 * timeofdot(display::dotsperframe)) << c.name << ": the painting went on";
    EXPECT_EQ(rig.machine.console.rowtext(0), std::string(80, ' ')) << c.name << ": no credits";
    EXPECT_EQ(run.out, "") << c.name;
  }
}

TEST(Show, APictureFileThatCannotBeReadStillRunsTheShowButFails) {
  struct Case {
    const char* name;
    std::function<void(const ScratchDirectory&)> make;
    std::string err;
  };
  // Opening a named pipe for reading normally blocks until a writer appears; here the show must
  // carry on, and it counts as a success with nothing drawn.
  const Case cases[] = {
      {"missing", [](const ScratchDirectory&) {},
       "af-zirud: cannot open the picture file \"af-zirud.000\": No such file or directory\n"},
      {"a directory", [](const ScratchDirectory& d) { std::filesystem::create_directory(d.path() / picturename); },
       "af-zirud: cannot read the picture file \"af-zirud.000\": Is a directory\n"},
      {"a named pipe with no writer", [](const ScratchDirectory& d) { mkfifo((d.path() / picturename).c_str(), 0600); },
       ""},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    c.make(dir);
    Rig rig;
    const Outcome run = runwithkey(rig, 2 * second);
    // An empty expected message doubles as the mark of a successful case: status 0 without a
    // message, 1 with one.
    EXPECT_EQ(run.status, c.err.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(rig.machine.console.rowtext(1), coding) << c.name << ": the credits follow";
  }
}

TEST(Show, WithoutAWindowTheFirstDrawingCallEndsItWithTheLibrarysError) {
  // The expected output is the same with and without a picture file, so a missing picture must not
  // add its own message when there is no display.
  for (bool withpicture : {true, false}) {
    ScratchDirectory dir;
    if (withpicture) dir.write(picturename, picturebytes(fullpicture(3)));
    Rig rig({.displayworks = false, .displayfailure = "SDL said no"});
    const Outcome run = runwithkey(rig, second);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "\nBGI Error: Graphics not initialized (use 'initgraph')\n\n");
    EXPECT_EQ(run.err, "af-zirud: no graphics display: SDL said no\n");
    EXPECT_EQ(rig.machine.console.rowtext(0), std::string(80, ' ')) << "no credits";
  }
}
}  // namespace
