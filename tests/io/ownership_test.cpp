// The rule of who decides what a written file is, case by case: whether a
// replaced file hands on its owner and mode, whether a link is followed, and
// whether a rename over a file may be tried, for the writer this test runs
// as and for files of others.
#include "io/ownership.h"

#include <unistd.h>

#include "tests/io/writerfixtures.h"

namespace {
using namespace writertests;

struct stat made(mode_t mode, uid_t owner) {
  struct stat st{};
  st.st_mode = mode;
  st.st_uid = owner;
  return st;
}

TEST(Ownership, DecidesByFolderAndOwnerAsTheDocsSay) {
  const uid_t me = ::geteuid(), other = planter, third = planter + 1;
  const bool root = me == 0;
  const struct Case {
    const char* what;
    mode_t folder;
    uid_t folderOwner, owner;
    bool handson, follows, replaces;
  } cases[] = {
      {"my file in /tmp", S_IFDIR | 01777, third, me, true, true, true},
      {"another's in /tmp", S_IFDIR | 01777, third, other, false, false, root},
      {"the folder owner's in their sticky folder", S_IFDIR | 01777, other, other, true, true, root},
      {"another's in a group's folder", S_IFDIR | 02775, third, other, false, true, true},
      {"another's in a world-writable folder", S_IFDIR | 0777, third, other, false, true, true},
      {"another's in a sticky folder of the group's", S_IFDIR | 01770, third, other, false, true, root},
      {"another's in a folder nobody else writes", S_IFDIR | 0755, third, other, true, true, true},
      {"another's in my sticky folder", S_IFDIR | 01777, me, other, false, false, true},
  };
  for (const Case& c : cases) {
    const struct stat folder = made(c.folder, c.folderOwner), file = made(S_IFREG | 0666, c.owner);
    EXPECT_EQ(io::handson(folder, file), c.handson) << c.what;
    EXPECT_EQ(io::mayfollow(folder, made(S_IFLNK | 0777, c.owner)), c.follows) << c.what;
    EXPECT_EQ(io::mayreplace(folder, file), c.replaces) << c.what;
  }
}

}  // namespace
