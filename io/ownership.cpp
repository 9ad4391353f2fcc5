#include "io/ownership.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "io/failure.h"

namespace io {
namespace {

constexpr mode_t setid = S_ISUID | S_ISGID;

// The old file by its descriptor, through the kernel's own name for it, so
// that no other file put at its name meanwhile can be read instead.
std::string nameof(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The names of the file's extended attributes, or nullopt with errno set.
std::optional<std::vector<char>> attributenames(const std::string& path) {
  for (;;) {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional<std::vector<char>>(std::vector<char>{}) : std::nullopt;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) return names.resize(static_cast<std::size_t>(got)), names;
    if (errno != ERANGE) return std::nullopt;  // ERANGE: one was added meanwhile
  }
}

bool copyattribute(const std::string& path, const char* name, int fd) {
  for (;;) {
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) return ::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0) == 0;
    if (errno != ERANGE) return false;
  }
}

// The replaced file's extended attributes go over to the new one, its access
// control list among them, as cp -a and editors keep them; one that cannot be
// set fails the write, as a file that has lost its ACL may show to others
// what it hid. File capabilities do not go over: like the set-ID bits they
// give a program more than its user has, and the kernel itself drops them
// from a file that is written. The ACL comes last, as it may take from the
// new file's owner the write access that setting the others needs.
constexpr char accesslist[] = "system.posix_acl_access";
constexpr char capabilities[] = "security.capability";
bool keepattributes(int oldfd, int fd, std::string& why) {
  const std::string path = nameof(oldfd);
  const std::optional<std::vector<char>> names = attributenames(path);
  bool ok = names.has_value(), acl = false;
  for (const char* name = ok ? names->data() : nullptr; ok && name < names->data() + names->size();
       name += std::strlen(name) + 1) {
    if (std::strcmp(name, accesslist) == 0) acl = true;
    else if (std::strcmp(name, capabilities) != 0) ok = copyattribute(path, name, fd);
  }
  if (ok && acl) ok = copyattribute(path, accesslist, fd);
  // Without an ACL of its own the file takes none from its folder's default.
  if (ok && !acl && ::fremovexattr(fd, accesslist) != 0) ok = errno == ENODATA || errno == ENOTSUP;
  return ok || failwitherrno(why, "keeping the file's extended attributes");
}

}  // namespace

bool shared(const struct stat& folder) { return (folder.st_mode & (S_ISVTX | S_IWGRP | S_IWOTH)) != 0; }

bool handson(const struct stat& folder, const struct stat& old) {
  return old.st_uid == ::geteuid() || old.st_uid == folder.st_uid || !shared(folder);
}

bool mayfollow(const struct stat& folder, const struct stat& link) {
  constexpr mode_t open = S_ISVTX | S_IWOTH;
  return (folder.st_mode & open) != open || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

bool mayreplace(const struct stat& folder, const struct stat& old) {
  const uid_t writer = ::geteuid();
  return (folder.st_mode & S_ISVTX) == 0 || writer == 0 || old.st_uid == writer || folder.st_uid == writer;
}

bool keepownerandmode(int fd, int oldfd, const struct stat& folder, const struct stat& old, std::string& why) {
  if (!handson(folder, old)) return true;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  // The new file's own mode (0666 less the umask) may not let its owner write
  // the attributes; nobody sees it under its temporary name.
  if (::fchmod(fd, 0600) != 0) return failwitherrno(why, "keeping the file's mode");
  if (!keepattributes(oldfd, fd, why)) return false;
  struct stat now;
  if (::fstat(fd, &now) != 0) return failwitherrno(why, "keeping the file's mode");
  // The set-ID bits make the file run as its owner or group: carried over
  // only to a file of the same owner and group, never to one this process
  // now owns in another's place.
  const bool sameowners = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  const mode_t mode = old.st_mode & (sameowners ? 07777 : 07777 & ~setid);
  if (::fchmod(fd, mode) != 0) return failwitherrno(why, "keeping the file's mode");
  return true;
}

}  // namespace io
