/*
 * Feeds hand-built picture files to tools::checkpicture and tools::check and compares their
 * verdicts with the expected ones. A file is joined from byte vectors: a header, run-length codes
 * and, in some cases, a palette block. It is written under a relative name into the scratch
 * directory, so a ScratchDirectory has to exist before the first writefile. The main table checks
 * each file twice, from disk and through a pipe; the other tests cover exact wording, the size
 * limit, read errors and the command's exit status.
 */
#include "tools/picture/check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "tests/support/rig.h"
#include "platform/vga.h"
#include "tools/picture/pcx.h"

namespace {
using Bytes = std::vector<std::uint8_t>;
using testing_support::ScratchDirectory;
namespace pcx = tools::pcx;

// The left side is taken by value, so the shared constants such as `sound` stay unchanged when a
// longer file is built from them.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The header our own files carry, with another size or layout written in.
Bytes header(int width, int height, int bits, int planes) {
  // Encoding a blank picture and keeping its first 128 bytes gives a real header, so the fields
  // not set below hold what the encoder writes.
  Bytes h = pcx::encode(Bytes(640 * 480, 0));
  h.resize(128);
  // Header numbers are 16 bits with the low byte first: 639 is 0x027F and is stored as 7F 02.
  auto put16 = [&](std::size_t at, int value) {
    h[at] = static_cast<std::uint8_t>(value & 0xFF);
    h[at + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  // PCX stores the last column and row, not the size, hence the minus one. The bytes a row are
  // those of one plane: 640 pixels of 1 bit give 80, whatever the number of planes.
  put16(8, width - 1);
  put16(10, height - 1);
  put16(66, width * bits / 8);
  h[3] = static_cast<std::uint8_t>(bits);
  h[65] = static_cast<std::uint8_t>(planes);
  return h;
}
const Bytes sound = header(640, 480, 8, 1);

// n runs of 40 pixels of colour 2; 16 make a row.
Bytes runsof40(int n) {
  // A byte with its top two bits set is a run code: the low six bits are the length and the next
  // byte is the colour. 0xC0 | 40 followed by 2 therefore draws 40 pixels from two bytes.
  Bytes codes;
  for (int i = 0; i < n; ++i) codes.insert(codes.end(), {0xC0 | 40, 2});
  return codes;
}
// A row takes 16 * 2 = 32 bytes, which is why one row too many is reported below as 32 stray
// bytes.
Bytes fullrows(int n) { return runsof40(16 * n); }
const Bytes palette = Bytes{0x0C} + Bytes(768, 0);
// The block this tool writes: the display's 16 colours, then black.
Bytes displaypaletteblock() {
  // The resize pads with zeros up to the marker byte and 256 colours of three bytes each, 769
  // bytes in all.
  Bytes block{0x0C};
  for (const auto& c : platform::vga::palette) block.insert(block.end(), {c.r, c.g, c.b});
  block.resize(1 + 768, 0);
  return block;
}
const Bytes displaypalette = displaypaletteblock();

// ASSERT_TRUE leaves only this function, so the calling test goes on after a failed write. The
// stream is closed first so that an error in flushing shows in its state.
void writefile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out) << path;
}

// `read` false means the file could not be read and `why` has the reason. A file with problems
// still has `read` true, with the findings in `report`.
struct Verdict {
  bool read = false;
  tools::CheckReport report;
  std::string why;
};
Verdict checked(const std::string& path) {
  Verdict v;
  v.read = tools::checkpicture(path, v.report, v.why);
  return v;
}

// The file as a regular file, and through a pipe, which cannot seek: the show
// reads past the header there, and the verdict must be the same.
std::vector<Verdict> checkbothways(const Bytes& file) {
  ScratchDirectory dir;
  writefile("picture", file);
  std::vector<Verdict> verdicts{checked("picture")};
  int fds[2];
  if (pipe(fds) != 0) ADD_FAILURE() << std::strerror(errno);
  // Nothing reads until the write below has finished, so a file larger than the pipe's buffer
  // would block the test for good. The table's files stay under 17 KB.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  const ssize_t written = write(fds[1], file.data(), file.size());
  // The checker sees the end of the file only once no writer is left, so this end must be closed
  // before the check.
  close(fds[1]);
  EXPECT_EQ(written, static_cast<ssize_t>(file.size())) << "the pipe holds the whole file";
  // Opening the descriptor by its /proc name lets the checker take a pipe as an ordinary path. The
  // read end has to stay open until the check returns.
  verdicts.push_back(checked("/proc/self/fd/" + std::to_string(fds[0])));
  close(fds[0]);
  return verdicts;
}

bool has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}
std::string all(const tools::CheckReport& r) {
  std::string s;
  for (const auto& p : r.problems) s += "\n  problem: " + p;
  for (const auto& n : r.notes) s += "\n  note: " + n;
  return s.empty() ? " nothing" : s;
}

TEST(Check, TellsWhatWouldShowOtherwiseThanMeant) {
  // Problems must match in number as well as in text, so an unexpected one fails the case. Notes
  // are only searched for the parts listed, and further ones pass unless `nonotes` is set.
  struct Case {
    const char* name;
    Bytes file;
    std::vector<std::string> problems;  // a part of each problem expected; none for a sound file
    std::vector<std::string> notes = {};
    bool nonotes = false;  // and no note at all
  };
  // Codes are counted, not pixels: 0x10 followed by 0xC2 0x10 draws three pixels but counts as 2
  // codes. The cases that replace part of row 0 add up to 40 pixels before runsof40(15), so later
  // runs still end on row ends. The case across a row end breaks this on purpose: 39 pixels and 15
  // runs of 40 reach column 639, where the next run crosses. In the case with zero-length runs,
  // 0xC0 takes 0xC7 as its colour, so only the final 0xC9 lacks one.
  const Case cases[] = {
      {"sound, with the display's colours in its palette block", sound + fullrows(480) + displaypalette, {}, {}, true},
      {"sound, with colours of its own in its palette block", sound + fullrows(480) + palette, {},
       {"the palette block after the picture gives colour 1 as (0, 0, 0), not the display's: other PCX readers show "
        "its colours, the show the display's 16"}},
      {"sound, without palette block", sound + fullrows(480), {}},
      {"not a PCX header at all", Bytes(128, 0) + fullrows(480), {}, {"not a PCX header"}},
      {"another height", header(640, 400, 8, 1) + fullrows(480), {}, {"the header says 400 rows"}},
      {"another width", header(800, 480, 8, 1) + fullrows(480), {"800 pixels and 800 bytes a row"}},
      {"four planes of one bit", header(640, 480, 1, 4) + fullrows(480), {"4 plane(s) of 1 bit(s)", "640 pixels and 80 bytes a row"}},
      {"fewer rows", sound + fullrows(300), {"the file's codes cover 300 of 480 rows; the rows below stay black"}},
      {"fewer rows and a palette", sound + fullrows(300) + palette,  // 769 pixels of it: row 300 and 129 more
       {"cover 301 of 480 rows; the rows below stay black, and the palette block shows as a strip of stray pixels"}},
      {"colours above 15", sound + Bytes{0x1F, 0xC1, 0xF0, 0xC0 | 38, 1} + runsof40(15) + fullrows(479),
       {"2 code(s) give colour values above 15 (the first at (0, 0), value 31)"}},
      // 16 is the first value the show's four bits cannot hold; 15 the last they can.
      {"colour 16, as a pixel and as a run", sound + Bytes{0x10, 0xC2, 0x10, 0xC0 | 37, 2} + runsof40(15) + fullrows(479),
       {"2 code(s) give colour values above 15 (the first at (0, 0), value 16)"}},
      {"colour 15, as a pixel and as a run", sound + Bytes{0x0F, 0xC2, 0x0F, 0xC0 | 37, 2} + runsof40(15) + fullrows(479),
       {}},
      {"colours above 15 only in a palette block below the screen", sound + fullrows(480) + Bytes{0x0C} + Bytes(768, 0xAA),
       {}, {"gives colour 0 as (170, 170, 170)"}},
      {"a run across a row end", sound + Bytes{0xC0 | 39, 1} + fullrows(480),
       {"a run of 40 from (639, 0) crosses the end of the row: the show does not start a new row there; its 16-bit "
        "column runs on off the screen, through negative values after 32767, and comes round to column 0 of the same "
        "row 65,536 pixels after the row began",
        "cover 0 of 480 rows"}},
      {"a trailing run code", sound + fullrows(10) + Bytes{0xC5}, {"cover 10 of 480 rows", "ends in a run code"}},
      {"a trailing run code after zero-length runs", sound + fullrows(10) + Bytes{0xC0, 0xC7, 0xC0, 3, 0xC9},
       {"cover 10 of 480 rows", "ends in a run code"}},
      {"a last run code with its colour byte", sound + fullrows(10) + Bytes{0xC5, 0xC5},
       {"cover 10 of 480 rows", "1 code(s) give colour values above 15 (the first at (0, 10), value 197)"}},
      {"data beyond the screen", sound + fullrows(481), {"32 byte(s) after row 479 are not a palette block"}},
      {"data between the picture and its palette", sound + fullrows(480) + Bytes{7, 7, 7} + palette,
       {"3 byte(s) after row 479"}},
      {"just a header", sound, {"no picture data"}},
      {"less than a header", Bytes(50, 0x0A), {"no picture data"}},
      {"nothing", {}, {"no picture data"}},
  };
  for (const Case& c : cases) {
    // The order matches checkbothways, which puts the verdict on the file first and the one on the
    // pipe second.
    const char* way[] = {"as a file", "through a pipe"};
    const auto verdicts = checkbothways(c.file);
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      const Verdict& v = verdicts[i];
      ASSERT_TRUE(v.read) << c.name << " " << way[i] << ": " << v.why;
      const std::string context = std::string(c.name) + " " + way[i] + ":" + all(v.report);
      EXPECT_EQ(v.report.problems.size(), c.problems.size()) << context;
      for (const auto& p : c.problems) EXPECT_TRUE(has(v.report.problems, p)) << context << "\n  wanted: " << p;
      for (const auto& n : c.notes) EXPECT_TRUE(has(v.report.notes, n)) << context << "\n  wanted: " << n;
      if (c.nonotes) {
        EXPECT_TRUE(v.report.notes.empty()) << context;
      }
    }
  }
}

// A file of no more than a header is told as what it is: an empty one has no
// header to speak of.
TEST(Check, AFileOfAHeaderOrLessSaysHowMuchOfOneItHolds) {
  const struct {
    Bytes file;
    std::string problem;
  } cases[] = {
      {{}, "an empty file, no picture data: the screen stays black"},
      {Bytes(50, 0x0A), "the file ends 50 byte(s) into the 128-byte header, no picture data: the screen stays black"},
      {Bytes(128, 0x0A), "no picture data after the 128-byte header: the screen stays black"},
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    writefile("picture", c.file);
    const Verdict v = checked("picture");
    ASSERT_TRUE(v.read) << v.why;
    // The whole list is compared here, so the wording must be exact and no second problem may
    // appear.
    EXPECT_EQ(v.report.problems, std::vector<std::string>{c.problem}) << c.file.size() << " bytes:" << all(v.report);
  }
}

TEST(Check, WhatMakeWritesShowsAsMeant) {
  Bytes indices(640 * 480);
  // The colour changes every 7 pixels and again at each row start, so all 16 colours occur and no
  // run of one colour goes on into the next row.
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>((i / 7 + i / 640) % 16);
  ScratchDirectory dir;
  writefile("picture", pcx::encode(indices));
  const Verdict v = checked("picture");
  ASSERT_TRUE(v.read) << v.why;
  EXPECT_TRUE(v.report.problems.empty() && v.report.notes.empty()) << all(v.report);
}

TEST(Check, StopsAnEndlessSourceWithAVerdict) {
  // Zeros draw a pixel each, so the pixels run out first; zero-length runs
  // draw nothing, so there the bytes do (41,943,168 of them: the codes of
  // 32,768 rows at two bytes a pixel).
  ScratchDirectory dir;
  // resize_file needs an existing file, so an empty one is written first.
  writefile("zeros", {});
  std::filesystem::resize_file("zeros", std::uintmax_t{1} << 30);  // sparse: no room taken
  writefile("zero-length runs", Bytes(128, 0) + Bytes(41'943'168, 0xC0));
  // 32,768 rows * 640 pixels * 2 bytes is 41,943,040 bytes of codes, which must still be checked
  // to the end. The file above has 128 more and must be stopped.
  writefile("one short of the limit", Bytes(128, 0) + Bytes(41'943'040, 0xC0));
  for (const char* path : {"zeros", "zero-length runs"}) {
    const Verdict v = checked(path);
    ASSERT_TRUE(v.read) << path << ": " << v.why;
    EXPECT_TRUE(has(v.report.problems, "more than the codes of 32768 rows and was checked no further")) << path << all(v.report);
  }
  const Verdict shorter = checked("one short of the limit");
  EXPECT_FALSE(has(shorter.report.problems, "checked no further")) << all(shorter.report);
}

TEST(Check, AFileThatCannotBeReadIsNamedWithTheReason) {
  ScratchDirectory dir;
  std::filesystem::create_directory("folder");
  struct Case {
    const char* path;
    const char* why;
  };
  // The folder and /proc/self/mem can be opened for reading and fail only when read, since nothing
  // is mapped at address 0. The missing file fails on opening, so errors from both steps are
  // covered.
  for (const Case c : {Case{"folder", "Is a directory"}, Case{"missing", "No such file or directory"},
                       Case{"/proc/self/mem", "Input/output error"}}) {
    const Verdict v = checked(c.path);
    EXPECT_FALSE(v.read) << c.path;
    EXPECT_EQ(v.why, c.why) << c.path;
  }
}

TEST(Check, AFileWithoutReadPermissionIsNamedWithTheReason) {
  // Checked as another user, since root reads any file.
  ScratchDirectory dir;
  writefile("locked", sound + fullrows(480));
  ASSERT_EQ(chmod("locked", 0), 0);
  // The other user must be able to pass through the directory; otherwise the refusal could come
  // from there and not from the file's own mode.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string path = (dir.path() / "locked").string();
  // Giving up root cannot be undone, so it happens in a child and the remaining tests keep their
  // rights.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Status 3
    // tells a failed switch from a wrong verdict, which is 1. _exit skips the exit handlers and
    // buffered output copied from the parent.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    tools::CheckReport report;
    std::string why;
    _exit(!tools::checkpicture(path, report, why) && why == "Permission denied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// The command's lines and status, with its output and error streams read back.
struct Command {
  int status;
  std::string out, err;
};
// Takes over the stream and closes it. The rewind is also what allows reading after writing on the
// same stream, and `c` is an int so that a byte 0xFF is not taken for EOF.
std::string readback(std::FILE* f) {
  std::string s;
  std::rewind(f);
  for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
  std::fclose(f);
  return s;
}
Command run(const std::string& path) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = tools::check(path, out, err);
  // Braces evaluate from left to right, and the check has already finished, so both streams are
  // complete when they are read back.
  return {status, readback(out), readback(err)};
}

TEST(Check, TheCommandsStatusAndLines) {
  ScratchDirectory dir;
  writefile("good", sound + fullrows(480) + displaypalette);
  writefile("short", sound + fullrows(2));
  std::filesystem::create_directory("folder");
  // The three files give the three statuses: 0 for a picture that shows as meant, 1 for one with
  // problems, 2 for one that cannot be read. Verdicts go to the output stream, and only the read
  // failure goes to the error stream.
  const Command good = run("good"), bad = run("short"), unreadable = run("folder");
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, "good: shows as meant\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "short: problem: the file's codes cover 2 of 480 rows; the rows below stay black\n");
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_EQ(unreadable.err, "af-zirud-picture: folder: Is a directory\n");
  EXPECT_EQ(good.err + bad.err, "");

  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice("full", why)) << why;
  // Unbuffered, the write itself fails. Buffered, the short line would sit in memory and seem
  // written, so the status can be 2 only if the failure is noticed before the fclose here.
  for (const bool buffered : {false, true}) {
    std::FILE* full = std::fopen("full", "w");
    ASSERT_NE(full, nullptr);
    if (!buffered) std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(tools::check("good", full, stderr), 2) << "a verdict that cannot be written is a failure";
    std::fclose(full);
  }
}
}  // namespace
