#include "tools/record/record.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "platform/hosts/files/hostfiles.h"
#include "platform/textmode.h"
#include "show/show.h"
#include "tests/support/rig.h"
#include "tools/record/gif.h"
#include "tools/record/y4m.h"

namespace {
using namespace platform;
using testing_support::ScratchDirectory;
namespace record = tools::record;
using Screen = std::vector<std::uint8_t>;

constexpr std::int64_t cycleframes = 263 * 6;
constexpr nanoseconds centisecond = 10 * millisecond;

// A picture that paints for 125 ms (60 rows, 7.5 display frames): rows of
// the 16 colours in turn, then black.
std::vector<std::uint8_t> fixturepicture() {
  std::vector<std::uint8_t> codes;
  for (int y = 0; y < 60; ++y) {
    const auto colour = static_cast<std::uint8_t>(y % 16);
    for (int i = 0; i < 10; ++i) codes.insert(codes.end(), {0xC0 | 63, colour});
    codes.insert(codes.end(), 10, colour);
  }
  return testing_support::picturebytes(codes);
}

// What a real display shows, worked out from the headless host's own frames:
// the host hears of a drawing at the first sync after it, and the drawing
// shows from the scan that follows the sync before that one (the show draws
// as a retrace begins, then pauses).
struct HostScreens {
  std::vector<std::pair<std::int64_t, Screen>> frames;  // shown from display frame
  nanoseconds keytest = -1, ended = -1;
  Screen credits = Screen(640 * 480);  // the text screen as the show left it, cursor on

  const Screen& at(std::int64_t frame) const {
    const Screen* shown = &blank;
    for (const auto& [from, screen] : frames)
      if (from <= frame) shown = &screen;
    return *shown;
  }
  // The display frame in which the dedication's first step shows.
  std::int64_t dedicationstart() const {
    const nanoseconds drawn = invretrace(keytest) ? keytest : nextvretrace(keytest);
    return dotsat(drawn) / display::dotsperframe + 1;
  }
  Screen blank = Screen(640 * 480, 0);
};

HostScreens capture(const std::string& picture, nanoseconds key) {
  HostScreens out;
  HeadlessMachine pc;
  nanoseconds previous = -1, last = -1;
  pc.host.onsync([&](nanoseconds now) {
    previous = last;
    last = now;
  });
  pc.host.onframe([&](nanoseconds, const std::uint8_t* indices) {
    const std::int64_t from = previous < 0 ? 0 : dotsat(previous) / display::dotsperframe + 1;
    out.frames.emplace_back(from, Screen(indices, indices + 640 * 480));
  });
  pc.host.press(key, {' ', 0x39});
  pc.machine.files.place(picturename, hostfiles::pathsource(picture));
  runshow();
  out.keytest = pc.host.firstkeytest();
  out.ended = pc.machine.clock.now();
  Screen text(textmode::width * textmode::height);
  textmode::draw(pc.machine.console, 0, text.data());
  platform::textmode::at640x480(text.data(), out.credits.data());
  return out;
}

// A GIF as giflib's own reader sees it, each frame drawn over the one before
// (every frame is written to stay in place) as a viewer draws it: where a
// frame is transparent the frame before shows through. The screens are in the
// display's colour numbers, whatever the order of the GIF's palette.
struct Gif {
  std::vector<Screen> screens;
  std::vector<int> delays;  // hundredths of a second
  std::vector<int> disposals;
  std::vector<std::uint8_t> display;  // the display's number of each palette entry
  int transparentframes = 0;
  bool loops = false;
  int loopcount = -1;
  std::vector<colour::Rgb> palette;
  std::int64_t start(std::size_t i) const {
    std::int64_t sum = 0;
    for (std::size_t j = 0; j < i; ++j) sum += delays[j];
    return sum;
  }
};

Gif readgif(const std::string& path) {
  Gif out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return out;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->SWidth, 640);
  EXPECT_EQ(gif->SHeight, 480);
  if (gif->SColorMap)
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i)
      out.palette.push_back({gif->SColorMap->Colors[i].Red, gif->SColorMap->Colors[i].Green, gif->SColorMap->Colors[i].Blue});
  std::vector<std::uint8_t>& display = out.display;
  for (const colour::Rgb& c : out.palette) {
    const auto same = [&](const colour::Rgb& v) { return v.r == c.r && v.g == c.g && v.b == c.b; };
    const auto found = std::find_if(vga::palette.begin(), vga::palette.end(), same);
    EXPECT_NE(found, vga::palette.end()) << "a colour not the display's";
    display.push_back(static_cast<std::uint8_t>(found - vga::palette.begin()));
  }
  Screen canvas(640 * 480, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        out.loops = true;
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        out.loopcount = data.Bytes[1] | data.Bytes[2] << 8;
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    out.delays.push_back(control.DelayTime);
    out.disposals.push_back(control.DisposalMode);
    out.transparentframes += control.TransparentColor != NO_TRANSPARENT_COLOR;
    const GifImageDesc& d = image.ImageDesc;
    EXPECT_FALSE(d.Interlace);
    EXPECT_EQ(d.ColorMap, nullptr) << "frame " << i << ": the global palette serves every frame";
    EXPECT_TRUE(i > 0 || control.TransparentColor == NO_TRANSPARENT_COLOR) << "nothing shows through the first";
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int value = image.RasterBits[y * d.Width + x];
        if (value == control.TransparentColor) continue;
        EXPECT_LT(static_cast<std::size_t>(value), display.size()) << "frame " << i;
        if (static_cast<std::size_t>(value) < display.size()) canvas[(d.Top + y) * 640 + d.Left + x] = display[value];
      }
    out.screens.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return out;
}

// A scratch folder, current for the test, holding the fixture as "picture".
class Recorded : public testing::Test {
 protected:
  Recorded() { dir.write("picture", fixturepicture()); }
  ScratchDirectory dir;
};
using RecordGif = Recorded;
using RecordY4m = Recorded;
using RecordErrorsWithPicture = Recorded;

// Records through `writer` into the file at `path`.
bool recordto(const std::string& picture, const record::Options& options, const std::string& path,
              const std::function<std::unique_ptr<record::Writer>(std::FILE*)>& make, std::string& why) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool recorded = [&] {
    auto writer = make(out);
    return record::record(picture, options, *writer, why) == record::Outcome::recorded;
  }();
  return std::fclose(out) == 0 && recorded;
}

// `holding`: the bytes of frames the writer holds before it begins the file.
Gif recordgif(const std::string& picture, const record::Options& options,
              std::size_t holding = tools::GifWriter::mostheld) {
  std::string why;
  EXPECT_TRUE(recordto(picture, options, "out.gif",
                       [&](std::FILE* f) { return std::make_unique<tools::GifWriter>(f, options.loop, holding); }, why))
      << why;
  return readgif("out.gif");
}

// The display frame that holds time t (since the recording's first frame).
std::int64_t frameat(nanoseconds t) { return dotsat(t) / display::dotsperframe; }

std::string firstdifference(const Screen& a, const Screen& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "first at " + std::to_string(i % 640) + "," + std::to_string(i / 640) + ": " + std::to_string(a[i]) +
             " for " + std::to_string(b[i]);
  return "";
}

// Each frame as the screen was, whether the writer held every frame until
// the end (and chose its palette from all of them) or began the file after
// the first (a recording too long to hold).
TEST_F(RecordGif, EachFrameIsTheScreenAtItsTimeAndTheDelaysKeepStep) {
  const HostScreens host = capture("picture", 40 * second);
  for (const std::size_t holding : {tools::GifWriter::mostheld, std::size_t{1}}) {
    SCOPED_TRACE(holding == 1 ? "the file begun after the first frame" : "every frame held");
    const Gif gif = recordgif("picture", {}, holding);
    ASSERT_FALSE(gif.screens.empty());
    EXPECT_FALSE(gif.loops) << "played once by default";
    const std::int64_t start = host.dedicationstart();
    std::int64_t steps = 0;
    for (std::size_t i = 0; i < gif.screens.size(); ++i) {
      const nanoseconds at = gif.start(i) * centisecond;
      // What the display showed at some moment within 10 ms of the frame's start.
      std::int64_t frame = frameat(std::max<nanoseconds>(at - 10 * millisecond, 0));
      while (gif.screens[i] != host.at(frame) && record::framestart(frame + 1) <= at + 10 * millisecond) ++frame;
      EXPECT_EQ(gif.screens[i], host.at(frame)) << "GIF frame " << i << " at " << at / millisecond << " ms, "
                                                << firstdifference(gif.screens[i], host.at(frame));
      EXPECT_EQ(gif.disposals[i], DISPOSE_DO_NOT);
      EXPECT_GE(gif.delays[i], 2) << "browsers stretch shorter delays to 100 ms";
      if (frame < start) continue;
      // Each step of the dedication shows within 10 ms of its display frame;
      // the first may come at the painting's last 20 ms sample, so its delay
      // may be shorter.
      const std::int64_t stepframe = start + 6 * steps++;
      EXPECT_LE(std::llabs(at - record::framestart(stepframe)), 10 * millisecond) << "GIF frame " << i;
      if (steps > 1) {
        EXPECT_TRUE(gif.delays[i] == 10 || gif.delays[i] == 11) << "GIF frame " << i << ": " << gif.delays[i];
      }
    }
    EXPECT_EQ(steps, 263) << "one whole cycle after the painting";
    // The dedication's steps over the rows of colours are shorter with the
    // pixels they leave as they were transparent; the screens above are the
    // same for it.
    EXPECT_GT(gif.transparentframes, 0);
    const std::int64_t total = gif.start(gif.screens.size());
    EXPECT_LE(std::llabs(total * centisecond - record::framestart(start + cycleframes)), 5 * millisecond);
    EXPECT_LT(std::count(gif.delays.begin(), gif.delays.end(), 11), 40) << "mostly 10, now and then 11";
  }
}

TEST_F(RecordGif, LoopIsOneCycleThatClosesSeamlessly) {
  const HostScreens host = capture("picture", 40 * second);
  const Gif gif = recordgif("picture", {.loop = true});
  ASSERT_EQ(gif.screens.size(), 263u);
  EXPECT_TRUE(gif.loops);
  EXPECT_EQ(gif.loopcount, 0) << "forever";
  const std::int64_t start = host.dedicationstart();
  EXPECT_EQ(gif.screens.front(), host.at(start)) << firstdifference(gif.screens.front(), host.at(start));
  // What follows the last frame is the first: the step after the cycle.
  EXPECT_EQ(gif.screens.front(), host.at(start + cycleframes));
  EXPECT_NE(gif.screens.back(), gif.screens.front());
  for (std::size_t i = 0; i < gif.screens.size(); ++i) {
    EXPECT_TRUE(gif.delays[i] == 10 || gif.delays[i] == 11) << i << ": " << gif.delays[i];
    EXPECT_EQ(gif.screens[i], host.at(start + 6 * static_cast<std::int64_t>(i))) << "step " << i;
  }
  // 263 steps of 100.1 ms are 26,326 ms: 2,633 hundredths, so each pass
  // through the loop is 4 ms longer than the show's cycle.
  EXPECT_EQ(gif.start(gif.screens.size()), 2633);
  EXPECT_EQ(gif.palette.size(), 16u) << "the display's 16 colours, each once (readgif checks them)";
  EXPECT_EQ(std::set<std::uint8_t>(gif.display.begin(), gif.display.end()).size(), 16u);
}

TEST_F(RecordGif, AKeyEndsOnTheCreditsForThreeSeconds) {
  constexpr nanoseconds key = 2 * second;
  const HostScreens host = capture("picture", key);
  const Screen& credits = host.credits;
  const Gif gif = recordgif("picture", {.key = key});
  ASSERT_GE(gif.screens.size(), 3u);
  // The key is seen after the pause that ends the step shown then: that step
  // stays its whole 100 ms, then the text mode is set.
  std::size_t text = 0;
  while (text < gif.screens.size() && gif.screens[text] != credits) ++text;
  ASSERT_LT(text, gif.screens.size()) << "the credits never showed";
  const std::int64_t textframe = dotsat(host.ended) / display::dotsperframe + 1;
  EXPECT_LE(std::llabs(gif.start(text) * centisecond - record::framestart(textframe)), 5 * millisecond);
  EXPECT_EQ(gif.screens[text - 1], host.frames.back().second) << "the last step before the key";
  EXPECT_TRUE(gif.delays[text - 1] == 10 || gif.delays[text - 1] == 11) << gif.delays[text - 1];
  const std::int64_t textlength = gif.start(gif.screens.size()) - gif.start(text);
  EXPECT_LE(std::llabs(textlength - 300), 1) << "three seconds of text screen";
  // The cursor blinks to the end: every change of the text screen in its
  // three seconds is a frame of its own.
  std::size_t changes = 0;
  for (nanoseconds elapsed = 0; elapsed < record::textscreentime; elapsed = platform::textmode::nextchange(elapsed))
    ++changes;
  EXPECT_GT(changes, 10u);
  EXPECT_LE(gif.screens.size() - text, changes) << "the cursor blinks";
  EXPECT_GE(gif.screens.size() - text, changes - 1) << "the cursor blinks to the end";
  for (std::size_t i = text; i < gif.screens.size(); ++i)
    EXPECT_LE(std::count_if(gif.screens[i].begin(), gif.screens[i].end(),
                            [&, j = std::size_t{0}](std::uint8_t v) mutable { return v != credits[j++]; }),
              8 * 2 * 2)
        << "only the cursor changes";
}

TEST(RecordGifSampling, ChangesFasterThanBrowsersShowLandWithin10Ms) {
  ScratchDirectory dir;
  // A new screen in each of display frames 0-4, 16.7 ms apart: faster than
  // the 20 ms a browser shows a frame for, so some must go. Sampled on the
  // 20 ms grid alone, the last would show 13 ms late.
  {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen("fast.gif", "wb"), std::fclose);
    tools::GifWriter writer(out.get(), false);
    std::string why;
    for (int frame = 0; frame < 5; ++frame) {
      const Screen screen(640 * 480, static_cast<std::uint8_t>(frame + 1));
      ASSERT_TRUE(writer.show(frame, screen.data(), why)) << why;
    }
    ASSERT_TRUE(writer.finish(12, why)) << why;
  }
  const Gif gif = readgif("fast.gif");
  ASSERT_GE(gif.screens.size(), 3u);
  for (std::size_t i = 0; i < gif.screens.size(); ++i) {
    const int frame = gif.screens[i][0] - 1;
    EXPECT_LE(std::llabs(gif.start(i) * centisecond - record::framestart(frame)), 10 * millisecond)
        << "GIF frame " << i << " shows display frame " << frame;
    EXPECT_GE(gif.delays[i], 2);
    if (i > 0) {
      EXPECT_GT(gif.screens[i][0], gif.screens[i - 1][0]) << "in order";
    }
  }
  EXPECT_EQ(gif.screens.back()[0], 5) << "the last screen stays";
  EXPECT_EQ(gif.start(gif.screens.size()), 20) << "12 frames: 200 ms";
}

TEST(RecordText, DropsTheNinthColumnAndShowsEveryFifthRowTwice) {
  // Each source pixel holds its column within the cell (0-8) and its row modulo 16.
  Screen text(720 * 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 720; ++x) text[y * 720 + x] = static_cast<std::uint8_t>(x % 9 * 16 + y % 16);
  Screen screen(640 * 480, 0xFF);
  platform::textmode::at640x480(text.data(), screen.data());
  struct Case { int x, y, fromx, fromy; };
  for (const Case c : {Case{0, 0, 0, 0}, {7, 0, 7, 0}, {8, 0, 9, 0}, {639, 0, 718, 0}, {0, 1, 0, 0}, {0, 2, 0, 1},
                       {0, 5, 0, 4}, {0, 6, 0, 5}, {0, 7, 0, 5}, {0, 479, 0, 399}, {100, 300, 112, 250}})
    EXPECT_EQ(screen[c.y * 640 + c.x], text[c.fromy * 720 + c.fromx]) << c.x << "," << c.y;
  EXPECT_EQ(std::count_if(screen.begin(), screen.end(), [](std::uint8_t v) { return v / 16 == 8; }), 0)
      << "a ninth column was kept";
}

// Not a frame of a picture that cannot be opened, or that holds nothing (an
// empty file, a named pipe with no writer, which must not hold the recording).
TEST(RecordErrors, PicturesThatCannotBeReadMakeNoRecording) {
  ScratchDirectory dir;
  std::filesystem::create_directory("folder");
  std::fclose(std::fopen("empty", "wb"));
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  struct Case { const char* picture; const char* why; };
  for (const Case c : {Case{"missing.000", "No such file or directory"}, {"folder", "Is a directory"},
                       {"empty", "an empty file"}, {"fifo", "a named pipe that nothing was written to"}}) {
    int shown = 0;
    struct Counter final : record::Writer {
      int& shown;
      explicit Counter(int& s) : shown(s) {}
      bool show(std::int64_t, const std::uint8_t*, std::string&) override { return ++shown, true; }
      bool finish(std::int64_t, std::string&) override { return true; }
    } counter(shown);
    std::string why;
    EXPECT_EQ(record::record(c.picture, {}, counter, why), record::Outcome::badpicture) << c.picture;
    EXPECT_EQ(why, c.why) << c.picture;
    EXPECT_EQ(shown, 0) << c.picture;
  }
}

// How many frames a writer was asked for, and the last one shown.
struct Length final : record::Writer {
  std::int64_t last = -1, frames = -1;
  bool show(std::int64_t frame, const std::uint8_t*, std::string&) override { return last = frame, true; }
  bool finish(std::int64_t n, std::string&) override { return frames = n, true; }
};

// The first display frame at or after time t: where a recording of t ends.
std::int64_t framesupto(nanoseconds t) { return (dotsat(t - 1) / display::dotsperframe) + 1; }

TEST(RecordErrors, AnEndlessPictureIsCutAtTheLength) {
  // A gigabyte of zeros, which no recording reads to its end; sparse, so that
  // it takes no room.
  ScratchDirectory dir;
  dir.write("endless", {});
  std::filesystem::resize_file("endless", std::uintmax_t{1} << 30);
  struct Case { record::Options options; std::int64_t frames; const char* note; };
  for (const Case& c : {Case{{.stop = 2 * second}, 120, ""},
                        Case{{}, 3597, "the picture was still coming in when the recording ended at its longest, 60.01 s"}}) {
    Length length;
    std::string why;
    EXPECT_EQ(record::record("endless", c.options, length, why), record::Outcome::recorded) << why;
    EXPECT_EQ(why, c.note);
    EXPECT_EQ(length.frames, c.frames);
    EXPECT_LT(length.last, c.frames);
  }
  Length length;
  std::string why;
  EXPECT_EQ(record::record("endless", {.loop = true}, length, why), record::Outcome::badpicture);
  EXPECT_NE(why.find("still painting"), std::string::npos) << why;
}

TEST_F(Recorded, SecondsRecordThatLongHoweverManyCyclesTheyHold) {
  struct Case { record::Options options; std::int64_t frames; };
  const std::int64_t cycle = record::cyclesteps * record::framesperstep;
  for (const Case& c : {Case{{.stop = 40 * second}, framesupto(40 * second)},
                        Case{{.stop = 100 * second}, framesupto(100 * second)}}) {
    Length length;
    std::string why;
    EXPECT_EQ(record::record("picture", c.options, length, why), record::Outcome::recorded) << why;
    EXPECT_EQ(length.frames, c.frames) << c.options.stop / second << " s";
    EXPECT_GT(length.frames, cycle) << "longer than one cycle of the dedication";
    EXPECT_EQ(why, "") << "the picture was read to its end";
  }
  Length unbounded;
  std::string why;
  ASSERT_EQ(record::record("picture", {}, unbounded, why), record::Outcome::recorded) << why;
  EXPECT_LT(unbounded.frames, framesupto(40 * second)) << "without --seconds, one cycle";
}

// A FIFO whose writer holds it open and falls silent after the header: after
// a second's grace the show's clock goes on in step with the real one, and
// the recording ends at its length, saying why. (It takes its length and the
// grace in real time: this is the one wait of its kind.)
TEST(RecordErrors, ASilentPictureFifoStillEndsAtItsLength) {
  ScratchDirectory dir;
  ASSERT_EQ(mkfifo("silent", 0600), 0);
  const int writer = open("silent", O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::vector<std::uint8_t> header(128, 0);
  ASSERT_EQ(write(writer, header.data(), header.size()), 128);
  constexpr nanoseconds length = 300 * millisecond;
  Length frames;
  std::string why;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(record::record("silent", {.stop = length}, frames, why), record::Outcome::recorded) << why;
  const auto took = std::chrono::steady_clock::now() - start;
  close(writer);
  EXPECT_EQ(frames.frames, framesupto(length));
  EXPECT_NE(why.find("no more of the picture came"), std::string::npos) << why;
  EXPECT_GE(took, std::chrono::milliseconds(1250)) << "paced against the real clock";
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(RecordErrorsWithPicture, AWriterThatFailsFailsTheRecording) {
  struct Failing final : record::Writer {
    int calls = 0;
    bool show(std::int64_t, const std::uint8_t*, std::string& why) override {
      if (++calls < 5) return true;
      why = "disk full";
      return false;
    }
    bool finish(std::int64_t, std::string&) override { return true; }
  } failing;
  std::string why;
  EXPECT_EQ(record::record("picture", {}, failing, why), record::Outcome::writerfailed);
  EXPECT_EQ(why, "disk full");
  EXPECT_EQ(failing.calls, 5) << "nothing more is asked of a writer that failed";
}

// The stream as ffmpeg decodes it, frame `n` as RGB, mapped back to the
// nearest of the 16 colours; also how far the farthest pixel was from it.
Screen decodeframe(const std::string& video, std::int64_t n, int& worst) {
  const std::string command = "ffmpeg -v error -i " + video + " -vf 'select=eq(n\\," + std::to_string(n) +
                              ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 - 2>&1";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::uint8_t> rgb(640 * 480 * 3);
  const std::size_t got = pipe ? std::fread(rgb.data(), 1, rgb.size(), pipe.get()) : 0;
  EXPECT_EQ(got, rgb.size()) << command << ": " << std::string(rgb.begin(), rgb.begin() + std::min<std::size_t>(got, 200));
  Screen indices(640 * 480);
  worst = 0;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    int best = 0, bestdistance = 1 << 30;
    for (int c = 0; c < 16; ++c) {
      const int dr = rgb[3 * i] - vga::palette[c].r, dg = rgb[3 * i + 1] - vga::palette[c].g,
                db = rgb[3 * i + 2] - vga::palette[c].b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestdistance) best = c, bestdistance = d;
    }
    indices[i] = static_cast<std::uint8_t>(best);
    worst = std::max(worst, bestdistance);
  }
  return indices;
}

TEST_F(RecordY4m, FfmpegDecodesEveryDisplayFrameToTheSameColours) {
  constexpr nanoseconds key = 3 * second;
  const HostScreens host = capture("picture", key);
  const Screen& credits = host.credits;
  std::string why;
  ASSERT_TRUE(recordto("picture", {.key = key}, "out.y4m",
                       [](std::FILE* f) { return std::make_unique<tools::Y4mWriter>(f); }, why))
      << why;
  const std::int64_t textframe = dotsat(host.ended) / display::dotsperframe + 1;
  const std::int64_t frames = textframe + 180;  // three seconds of 59.94 frames
  EXPECT_EQ(std::filesystem::file_size("out.y4m"),
            std::strlen("YUV4MPEG2 W640 H480 F60000:1001 Ip A1:1 C444 XCOLORRANGE=LIMITED\n") +
                static_cast<std::uintmax_t>(frames) * (6 + 3 * 640 * 480));
  const std::int64_t start = host.dedicationstart();
  for (const std::int64_t n : {std::int64_t{3}, start - 1, start, start + 6 * 20 + 5, textframe - 1}) {
    int worst = 0;
    const Screen decoded = decodeframe("out.y4m", n, worst);
    EXPECT_EQ(decoded, host.at(n)) << "frame " << n << ", " << firstdifference(decoded, host.at(n));
    EXPECT_LE(worst, 3 * 3 * 3) << "frame " << n << ": a colour came back more than 3 steps off";
  }
  int worst = 0;
  EXPECT_EQ(decodeframe("out.y4m", textframe + 1, worst), credits) << "the text screen, cursor on";
}

}  // namespace
