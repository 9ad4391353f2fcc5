// The machine's disk: a name answers with what was placed there, once for a
// caller's stream; the source hears how its stream's reading ended; what a
// run left open is closed.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/conio.h"
#include "platform/hosts/headless/headlessmachine.h"
#include "platform/hosts/files/hostfiles.h"

namespace {
using namespace platform;

struct Told final : FileSource {
  explicit Told(int& readerror) : readerror_(readerror) {}
  std::FILE* open() override { return std::tmpfile(); }
  void closed(int readerror) override { readerror_ = readerror; }
  int& readerror_;
};

TEST(Files, ANameAnswersWithItsSourceAndOthersAreNotThere) {
  Files files;
  files.place("af-zirud.000", hostfiles::memorysource({1, 2, 3}));
  errno = 0;
  EXPECT_EQ(files.open("other.000"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  for (int time = 0; time < 2; ++time) {  // bytes in memory open afresh each time
    std::FILE* file = files.open("af-zirud.000");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::getc(file), 1);
    EXPECT_EQ(files.close(file), 0);
  }
  files.place("empty", hostfiles::memorysource({}));
  std::FILE* empty = files.open("empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(std::getc(empty), EOF);
  files.close(empty);
}

TEST(Files, ACallersStreamIsHandedOverOnce) {
  Files files;
  files.place("pipe", streamsource(std::tmpfile()));
  std::FILE* first = files.open("pipe");
  ASSERT_NE(first, nullptr);
  errno = 0;
  EXPECT_EQ(files.open("pipe"), nullptr);
  EXPECT_EQ(errno, EBUSY);
  EXPECT_TRUE(files.anyopen());
  EXPECT_TRUE(files.closeleftopen());
  EXPECT_FALSE(files.anyopen());
}

TEST(Files, TheSourceHearsHowReadingEnded) {
  Files files;
  int readerror = -1;
  files.place("picture", std::make_unique<Told>(readerror));
  std::FILE* file = files.open("picture");
  ASSERT_NE(file, nullptr);
  files.close(file);
  EXPECT_EQ(readerror, 0);

  // A stream open for writing only fails every read, as a directory does.
  struct Unreadable final : FileSource {
    std::FILE* open() override { return std::fopen((testing::TempDir() + "afz-files-test").c_str(), "w"); }
  };
  files.place("broken", std::make_unique<Unreadable>());
  std::FILE* broken = files.open("broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(std::getc(broken), EOF);
  EXPECT_FALSE(files.closeleftopen()) << "a failed read is reported";
  std::remove((testing::TempDir() + "afz-files-test").c_str());
}

// A run ended by the host stops at the host's next call, as a closed window does.
TEST(HeadlessHost, EndRunEndsTheRunAtItsNextCall) {
  HeadlessMachine pc;
  static HeadlessHost* host = nullptr;
  host = &pc.host;
  pc.host.onkeytest([](nanoseconds) { host->endrun(7); });
  const int status = run(pc.machine, [] {
    kbhit();
    return 0;
  });
  EXPECT_EQ(status, 7);
}

}  // namespace
