// What the writers' tests share: files read back, a folder's names, extended
// attributes and ACLs as the kernel stores them, files planted by another
// user, and a child process that runs as someone else or under a limit.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace writertests {

using Bytes = std::vector<std::uint8_t>;

// Two users besides root, as a shared machine has them: the one who plants
// files and links, and the one who writes (nobody, as setpriv runs them).
constexpr uid_t planter = 60001;
constexpr uid_t nobody = 65534;

inline Bytes readall(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writefile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The names in a folder, to see that no temporary is left behind.
inline std::set<std::string> listing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Temporaries left in a folder: names beginning ".afz".
inline int temporariesin(const std::filesystem::path& folder) {
  int left = 0;
  for (const std::string& name : listing(folder)) left += name.rfind(".afz", 0) == 0;
  return left;
}

inline struct stat statof(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) ADD_FAILURE() << path << ": " << std::strerror(errno);
  return st;
}
inline mode_t modeof(const std::string& path) { return statof(path).st_mode & 07777; }

// A folder of `mode` (sticky, group- or world-writable) owned by `owner`,
// made as root as CI runs; chmod, as mkdir would take the umask off.
inline void sharedfolder(const std::string& path, mode_t mode, uid_t owner = 0) {
  std::filesystem::create_directories(path);
  ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A file as `owner` would have planted it: its bytes, its mode.
inline void plant(const std::string& path, uid_t owner, mode_t mode, const std::string& bytes = "planted") {
  writefile(path, bytes);
  ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// A link as `owner` would have planted it.
inline void plantlink(const std::string& target, const std::string& path, uid_t owner) {
  std::filesystem::create_symlink(target, path);
  ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
}

// Runs `body` in a child process (as `uid` and its group alone, unless
// root) and gives its exit status, or 128 and the signal that ended it. The
// child tells its result only by its status: no test macro runs there.
inline int inchild(const std::function<int()>& body, uid_t uid = 0) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
      ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The cases that plant another user's files need root, as CI runs them.
#define NEEDS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "plants files of other users, which takes root (CI runs as root)"

// An access control list as the kernel stores it (system.posix_acl_access
// or _default): version 2, then entries of tag, permissions and id.
inline std::vector<char> acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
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
// An ACL that lets `uid` read and write the file, as a planter would give it.
inline std::vector<char> writableby(std::uint32_t uid) {
  return acl({{userobj, r | w, anyone}, {user, r | w, uid}, {groupobj, r, anyone}, {mask, r | w, anyone}, {other, r, anyone}});
}

inline std::optional<std::vector<char>> attribute(const char* path, const char* name) {
  const ssize_t size = ::getxattr(path, name, nullptr, 0);
  if (size < 0) return std::nullopt;
  std::vector<char> value(static_cast<std::size_t>(size));
  if (::getxattr(path, name, value.data(), value.size()) != size) return std::nullopt;
  return value;
}
inline bool setattribute(const char* path, const char* name, const std::vector<char>& value) {
  return ::setxattr(path, name, value.data(), value.size(), 0) == 0;
}
inline std::vector<char> text(const char* s) { return std::vector<char>(s, s + std::strlen(s)); }

// The folders a file to be replaced may stand in, and whether it hands on
// its owner, mode, attributes and ACL when root writes over it: where it is
// the writer's own or could have been made so (the folder's owner's, or in a
// folder nobody else can write), it does; planted by another user in a
// shared folder, it hands on nothing.
struct Standing {
  const char* folder;
  mode_t folderMode;
  uid_t folderOwner, fileOwner;
  bool handson;
};
inline constexpr Standing standings[] = {
    {"sticky", 01777, 0, planter, false},         // /tmp
    {"groupshared", 02775, 0, planter, false},    // a group's web root
    {"worldwritable", 0777, 0, planter, false},
    {"theirown", 01777, planter, planter, true},  // the user's own folder, shared or not
    {"private", 0755, 0, planter, true},          // only root could have put it there
    {"mine", 01777, 0, 0, true},                  // the writer's own file
};

// The file of a standing, mode 0666, with an attribute and an ACL that let
// the planter write it; what it is.
inline struct stat plantfor(const Standing& s, const std::string& path) {
  sharedfolder(s.folder, s.folderMode, s.folderOwner);
  plant(path, s.fileOwner, 0666);
  EXPECT_TRUE(setattribute(path.c_str(), "user.planted", text("yes"))) << std::strerror(errno);
  EXPECT_TRUE(setattribute(path.c_str(), "system.posix_acl_access", writableby(planter))) << std::strerror(errno);
  return statof(path);
}

// What the new file at `path` took from the one it replaced, `old`: all
// where it hands on, else nothing (root's, 0666 less the umask of 022).
inline void expecthandedon(const Standing& s, const std::string& path, const struct stat& old) {
  const struct stat now = statof(path);
  if (s.handson) {
    EXPECT_EQ(now.st_uid, old.st_uid) << path;
    EXPECT_EQ(now.st_mode & 07777, old.st_mode & 07777) << path;
    EXPECT_EQ(attribute(path.c_str(), "user.planted"), text("yes")) << path;
    EXPECT_EQ(attribute(path.c_str(), "system.posix_acl_access"), writableby(planter)) << path;
  } else {
    EXPECT_EQ(now.st_uid, 0u) << path << ": the planter's owner came in";
    EXPECT_EQ(now.st_mode & 07777, 0644u) << path << ": the planted mode came in";
    EXPECT_FALSE(attribute(path.c_str(), "user.planted")) << path << ": the planted attribute came in";
    EXPECT_FALSE(attribute(path.c_str(), "system.posix_acl_access")) << path << ": the planted ACL came in";
  }
}

}  // namespace writertests
