#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>

#include "io/outputfile.h"
#include "tests/support/rig.h"
#include "tools/read/convert.h"
#include "tools/read/imageload.h"
#include "tools/picture/pcx.h"
#include "tools/picture/png.h"
#include "tools/picture/render.h"
#include "tools/read/streamend.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes readall(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writebytes(const std::string& path, const Bytes& bytes, std::string& why) {
  return io::writeoutput(path, [&](std::FILE* out, std::string& reason) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return true;
    reason = std::strerror(errno);
    return false;
  }, why);
}

// The names in a folder, to see that no temporary is left behind.
std::set<std::string> listing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(OutputFile, ReplacesWholeOrNotAtAll) {
  testing_support::ScratchDirectory scratch;
  scratch.write("old.000", {1, 2, 3});
  std::string why;
  const bool failed = io::writeoutput("old.000", [](std::FILE* out, std::string& reason) {
    std::fputs("half", out);
    reason = "the body gave up";
    return false;
  }, why);
  EXPECT_FALSE(failed);
  EXPECT_EQ(why, "the body gave up");
  EXPECT_EQ(readall("old.000"), (Bytes{1, 2, 3}));
  EXPECT_EQ(listing(scratch.path()), std::set<std::string>{"old.000"}) << "a temporary was left behind";
  ASSERT_TRUE(writebytes("old.000", {4, 5}, why)) << why;
  EXPECT_EQ(readall("old.000"), (Bytes{4, 5}));
  EXPECT_EQ(listing(scratch.path()), std::set<std::string>{"old.000"});
}

TEST(OutputFile, GivesNewFilesTheUmasksModeAndKeepsAReplacedOnesMode) {
  testing_support::ScratchDirectory scratch;
  const mode_t previous = ::umask(027);
  std::string why;
  const bool made = writebytes("new.000", {1}, why);
  ::umask(previous);
  ASSERT_TRUE(made) << why;
  struct stat st;
  ASSERT_EQ(::stat("new.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(::chmod("new.000", 0604), 0);
  ASSERT_TRUE(writebytes("new.000", {2}, why)) << why;
  ASSERT_EQ(::stat("new.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(OutputFile, FollowsSymlinksToTheirEnd) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("real");
  scratch.write("real/target.000", {1});
  std::filesystem::create_symlink("target.000", "real/second");  // relative to its own folder
  std::filesystem::create_symlink("real/second", "first");
  std::filesystem::create_symlink("real/none.000", "dangling");
  std::string why;
  ASSERT_TRUE(writebytes("first", {7}, why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink("first") && std::filesystem::is_symlink("real/second"));
  EXPECT_EQ(readall("real/target.000"), Bytes{7});
  ASSERT_TRUE(writebytes("dangling", {8}, why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink("dangling"));
  EXPECT_EQ(readall("real/none.000"), Bytes{8});
  std::filesystem::create_symlink("loop", "loop");
  EXPECT_FALSE(writebytes("loop", {9}, why));
  EXPECT_EQ(why, std::strerror(ELOOP));
}

// An access control list as the kernel stores it (system.posix_acl_access
// or _default): version 2, then entries of tag, permissions and id.
std::vector<char> acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  std::vector<char> value;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) value.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  };
  put(2, 4);
  for (const auto& [tag, permissions, id] : entries) put(tag, 2), put(permissions, 2), put(id, 4);
  return value;
}
constexpr std::uint32_t userobj = 0x01, user = 0x02, groupobj = 0x04, mask = 0x10, other = 0x20, anyone = ~0u;
constexpr std::uint32_t r = 4, w = 2, x = 1;

std::optional<std::vector<char>> attribute(const char* path, const char* name) {
  const ssize_t size = ::getxattr(path, name, nullptr, 0);
  if (size < 0) return std::nullopt;
  std::vector<char> value(static_cast<std::size_t>(size));
  if (::getxattr(path, name, value.data(), value.size()) != size) return std::nullopt;
  return value;
}
bool setattribute(const char* path, const char* name, const std::vector<char>& value) {
  return ::setxattr(path, name, value.data(), value.size(), 0) == 0;
}
std::vector<char> text(const char* s) { return std::vector<char>(s, s + std::strlen(s)); }

// Replaced by a rename, which keeps the old file whole through any failure:
// the file's attributes and ACL go over to the new one (not its
// capabilities), and its other hard links keep the old contents, as said.
TEST(OutputFile, AReplacedFileKeepsItsAttributesAndItsOtherLinksTheOldContents) {
  testing_support::ScratchDirectory scratch;
  scratch.write("old.000", {1});
  ASSERT_EQ(::chmod("old.000", 0640), 0);
  const std::vector<char> access = acl({{userobj, r | w, anyone}, {user, r, 65534}, {groupobj, r, anyone},
                                        {mask, r, anyone}, {other, 0, anyone}});
  ASSERT_TRUE(setattribute("old.000", "user.memorial", text("for Nova"))) << "this test needs a file system "
      "with user extended attributes and ACLs (" << scratch.path() << "): " << std::strerror(errno);
  ASSERT_TRUE(setattribute("old.000", "system.posix_acl_access", access)) << std::strerror(errno);
  // Capabilities (version 2: CAP_NET_RAW permitted and effective) need
  // CAP_SETFCAP to set, as CI's root has; elsewhere the case is left out.
  std::vector<char> capability(20, 0);
  capability[0] = 1, capability[3] = 2, capability[5] = 0x20;
  const bool capable = setattribute("old.000", "security.capability", capability);
  ASSERT_EQ(::link("old.000", "other.000"), 0);
  const std::optional<std::vector<char>> kept = attribute("old.000", "system.posix_acl_access");
  ASSERT_TRUE(kept);

  std::string why, note;
  ASSERT_TRUE(io::writeoutput("old.000", [](std::FILE* out, std::string&) { return std::fputc(2, out) == 2; },
                              why, &note)) << why;
  EXPECT_EQ(readall("old.000"), Bytes{2});
  EXPECT_EQ(attribute("old.000", "user.memorial"), text("for Nova"));
  EXPECT_EQ(attribute("old.000", "system.posix_acl_access"), kept);
  if (capable) {
    EXPECT_FALSE(attribute("old.000", "security.capability")) << "capabilities went over to a new program";
    // The kernel drops them from a file that is written; an empty one is not.
    ASSERT_TRUE(setattribute("other.000", "security.capability", capability));
    ASSERT_TRUE(io::writeoutput("other.000", [](std::FILE*, std::string&) { return true; }, why)) << why;
    EXPECT_FALSE(attribute("other.000", "security.capability")) << "capabilities went over to an empty file";
    ASSERT_TRUE(writebytes("other.000", {1}, why)) << why;
  }
  struct stat st;
  ASSERT_EQ(::stat("old.000", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(note, "written as a new file; its 1 other hard link keeps the old contents");
  EXPECT_EQ(readall("other.000"), Bytes{1});
  EXPECT_EQ(listing(scratch.path()), (std::set<std::string>{"old.000", "other.000"}));
  note.clear();
  ASSERT_TRUE(writebytes("other.000", {3}, why)) << why;
  ASSERT_TRUE(io::writeoutput("other.000", [](std::FILE* out, std::string&) { return std::fputc(4, out) == 4; },
                              why, &note)) << why;
  EXPECT_EQ(note, "") << "a file with no other link is replaced without a word";

  // A folder's default ACL is for new files: a new one gets it, a replaced one
  // keeps what it had, here none.
  std::filesystem::create_directory("shared");
  scratch.write("shared/plain.000", {1});
  ASSERT_TRUE(setattribute("shared", "system.posix_acl_default",
                           acl({{userobj, r | w | x, anyone}, {user, r | w | x, 65534}, {groupobj, r | x, anyone},
                                {mask, r | w | x, anyone}, {other, 0, anyone}}))) << std::strerror(errno);
  ASSERT_TRUE(writebytes("shared/plain.000", {2}, why)) << why;
  ASSERT_TRUE(writebytes("shared/new.000", {2}, why)) << why;
  EXPECT_FALSE(attribute("shared/plain.000", "system.posix_acl_access")) << "the folder's default came in";
  EXPECT_TRUE(attribute("shared/new.000", "system.posix_acl_access"));
}

void makefulldevice(const char* name) {
  std::string why;
  ASSERT_TRUE(testing_support::makefulldevice(name, why)) << why;
}

TEST(OutputFile, RefusesWhatCannotBeWritten) {
  testing_support::ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  makefulldevice("full");
  const struct {
    const char* path;
    std::string why;
  } cases[] = {
      {"folder", std::strerror(EISDIR)},
      {"nofolder/x.000", std::string("creating a file beside it: ") + std::strerror(ENOENT)},
      {"full", std::strerror(ENOSPC)},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(writebytes(c.path, Bytes(10000, 1), why)) << c.path;
    EXPECT_EQ(why, c.why) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_directory("folder"));
  EXPECT_TRUE(std::filesystem::is_character_file("full")) << "a device is written where it is";
}

}  // namespace
