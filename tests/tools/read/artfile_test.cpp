/*
 * Gives ansiart::readfile ordinary files, a directory, a missing name and a named pipe in a
 * scratch directory, and checks the exact reason for each refusal and the bytes of the one file it
 * accepts.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/ansi/fixtures.h"
#include "tests/support/rig.h"
#include "tools/read/ansiart.h"

namespace {
using ansifixtures::Bytes;
namespace ansiart = tools::ansiart;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(ArtFile, RefusesFilesLargerThanArtBeforeReadingThem) {
  testing_support::ScratchDirectory scratch;
  const int fd = ::open("big.ans", O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // One byte past the limit tests the comparison itself.
  ASSERT_EQ(ftruncate(fd, ansiart::largestfile + 1), 0);  // sparse: no disk spent
  ::close(fd);
  Bytes bytes;
  std::string why;
  EXPECT_FALSE(ansiart::readfile("big.ans", bytes, why));
  EXPECT_EQ(why, "larger than 4 MiB, more than any text-mode artwork");
  EXPECT_TRUE(bytes.empty()) << "nothing read";
  EXPECT_FALSE(ansiart::readfile("missing.ans", bytes, why));
  EXPECT_EQ(why, "No such file or directory");
  scratch.write("empty.ans", {});
  EXPECT_FALSE(ansiart::readfile("empty.ans", bytes, why));
  EXPECT_EQ(why, "an empty file");
  EXPECT_FALSE(ansiart::readfile(".", bytes, why));
  EXPECT_EQ(why, "a directory, not art");
  // A plain open for reading waits on a pipe until a writer comes, so a reader that did so would
  // hang this test instead of failing it.
  ASSERT_EQ(mkfifo("pipe.ans", 0600), 0);
  EXPECT_FALSE(ansiart::readfile("pipe.ans", bytes, why)) << "a pipe without a writer does not hold the tool";
  EXPECT_EQ(why, "a named pipe that nothing was written to");
  scratch.write("small.ans", text("hello"));
  EXPECT_TRUE(ansiart::readfile("small.ans", bytes, why));
  EXPECT_EQ(bytes, text("hello"));
}

}  // namespace
