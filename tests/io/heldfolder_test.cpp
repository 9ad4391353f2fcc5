// Where a named output lands: links followed to their end, a dangling one to
// the name it would create, a loop refused, and the place held by its folder's
// descriptor, so that a folder swapped on the way afterwards changes nothing.
#include "io/heldfolder.h"

#include <fcntl.h>

#include "tests/io/writerfixtures.h"
#include "tests/support/rig.h"

namespace {
using namespace writertests;

// The folder a descriptor holds, by the kernel's name for it.
std::string pathof(int fd) { return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).string(); }

TEST(HeldFolder, FindsWhereAnOutputLands) {
  testing_support::ScratchDirectory scratch;
  const std::string here = scratch.path().string();
  std::filesystem::create_directories("real/deeper");
  writefile("real/target.000", "old");
  std::filesystem::create_symlink("target.000", "real/second");  // relative to its own folder
  std::filesystem::create_symlink("real/second", "first");
  std::filesystem::create_symlink("deeper/none.000", "real/dangling");
  std::filesystem::create_symlink("real/dangling", "chain");
  const struct {
    const char* path;
    std::string folder, name;
    bool exists;
  } cases[] = {
      {"plain.000", here, "plain.000", false},
      {"real/target.000", here + "/real", "target.000", true},
      {"first", here + "/real", "target.000", true},
      {"chain", here + "/real/deeper", "none.000", false},
  };
  for (const auto& c : cases) {
    io::Place place;
    std::string why;
    ASSERT_TRUE(io::findplace(c.path, place, why)) << c.path << ": " << why;
    EXPECT_EQ(pathof(place.folder.get()), c.folder) << c.path;
    EXPECT_EQ(place.name, c.name) << c.path;
    EXPECT_EQ(place.exists(), c.exists) << c.path;
    EXPECT_TRUE(!c.exists || S_ISREG(place.oldstat.st_mode)) << c.path;
  }
  std::filesystem::create_symlink("loop", "loop");
  io::Place place;
  std::string why;
  EXPECT_FALSE(io::findplace("loop", place, why));
  EXPECT_EQ(why, std::strerror(ELOOP));
  EXPECT_FALSE(io::findplace("real/", place, why));
  EXPECT_EQ(why, std::strerror(EISDIR));
}

TEST(HeldFolder, ThePlaceStaysWithItsFolderWhenThePathIsSwapped) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("out");
  io::Place place;
  std::string why;
  ASSERT_TRUE(io::findplace("out/picture.000", place, why)) << why;
  std::filesystem::rename("out", "moved");
  std::filesystem::create_directory("out");
  EXPECT_EQ(pathof(place.folder.get()), (scratch.path() / "moved").string());
}

TEST(HeldFolder, HoldsAnEntryWithoutFollowingIt) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_symlink("nowhere", "link");
  io::Descriptor entry;
  struct stat st;
  ASSERT_TRUE(io::holdentry(AT_FDCWD, "link", entry, st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_FALSE(io::holdentry(AT_FDCWD, "none", entry, st));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(entry.get(), -1);
}

}  // namespace
