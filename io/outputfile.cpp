#include "io/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "io/failure.h"
#include "io/temporaryfile.h"

namespace io {
namespace {
using Body = std::function<bool(std::FILE*, std::string&)>;

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Runs the body and pushes its bytes out of the stream's buffer (and, with
// `sync`, out of the kernel's onto the disk).
bool writeall(std::FILE* out, const Body& body, bool sync, std::string& why) {
  if (!body(out, why)) return false;
  if (std::fflush(out) != 0 || std::ferror(out)) {
    why = std::strerror(errno);
    return false;
  }
  if (sync && ::fsync(::fileno(out)) != 0) {
    why = failure("flushing to disk");
    return false;
  }
  return true;
}

bool closechecked(std::FILE* out, bool ok, std::string& why) {
  if (std::fclose(out) != 0 && ok) {
    why = std::strerror(errno);
    return false;
  }
  return ok;
}

// Where writing `path` lands: symlinks followed to the end, a dangling one to
// the name it points at (the file to be created); nullopt for a loop.
std::optional<std::string> followlinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {  // Linux gives up at 40 too (ELOOP)
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0) return path;
    const std::filesystem::path link(std::string(target, static_cast<std::size_t>(length)));
    // A relative link is relative to the folder it is in; the kernel resolves
    // "dir/../x" through dir's own target, as it would the link.
    path = link.is_absolute() ? link.string() : (std::filesystem::path(path).parent_path() / link).string();
  }
  errno = ELOOP;
  return std::nullopt;
}

// The names of the file's extended attributes, or nullopt with errno set.
std::optional<std::vector<char>> attributenames(const std::string& path) {
  for (;;) {
    const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional<std::vector<char>>(std::vector<char>{}) : std::nullopt;
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = ::llistxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) return names.resize(static_cast<std::size_t>(got)), names;
    if (errno != ERANGE) return std::nullopt;  // ERANGE: one was added meanwhile
  }
}

bool copyattribute(const std::string& path, const char* name, int fd) {
  for (;;) {
    const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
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
bool keepattributes(const std::string& path, int fd, std::string& why) {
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
  if (!ok) why = failure("keeping the file's extended attributes");
  return ok;
}

// The replaced file's owner where this process may give it (root may; a user
// may keep the group if a member of it), its extended attributes, then its
// permission bits. The set-ID bits make the file run as its owner or group:
// carried over only to a file of the same owner and group, never to one this
// process now owns.
bool keepownerandmode(int fd, const std::string& path, const struct stat& old, std::string& why) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  // The new file's own mode (0666 less the umask) may not let its owner write
  // the attributes; nobody sees it under its temporary name.
  if (::fchmod(fd, 0600) != 0) return io::failwith(why, failure("keeping the file's mode"));
  if (!keepattributes(path, fd, why)) return false;
  struct stat now;
  if (::fstat(fd, &now) != 0) {
    why = failure("keeping the file's mode");
    return false;
  }
  const bool sameowners = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  const mode_t mode = old.st_mode & (sameowners ? 07777 : 01777);
  if (::fchmod(fd, mode) != 0) {
    why = failure("keeping the file's mode");
    return false;
  }
  return true;
}

bool replace(const std::string& target, const struct stat* old, const Body& body, std::string& why,
             std::string* note) {
  TemporaryFile temporary(target);
  const int fd = temporary.fd();
  if (fd < 0) {
    why = failure("creating a file beside it");
    return false;
  }
  std::FILE* out = nullptr;
  bool ok = (old == nullptr || keepownerandmode(fd, target, *old, why)) && (out = ::fdopen(fd, "wb")) != nullptr;
  if (out == nullptr) {
    if (ok) why = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!closechecked(out, writeall(out, body, true, why), why)) return false;
  if (!temporary.replacetarget()) {
    why = failure("renaming into place");
    return false;
  }
  if (old != nullptr && old->st_nlink > 1 && note != nullptr) {
    const nlink_t others = old->st_nlink - 1;
    *note = "written as a new file; its " + std::to_string(others) + " other hard link" + (others > 1 ? "s" : "") +
            " keep" + (others > 1 ? "" : "s") + " the old contents";
  }
  return true;
}

// Devices and FIFOs are written where they are: a rename would put a regular
// file in their place.
bool writedirectly(const std::string& target, const Body& body, std::string& why) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (out == nullptr) {
    why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  return closechecked(out, writeall(out, body, false, why), why);
}
}  // namespace

bool writeoutput(const std::string& path, const Body& body, std::string& why, std::string* note) {
  if (path == "-") return writeall(stdout, body, false, why);
  const std::optional<std::string> target = followlinks(path);
  if (!target) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::stat(target->c_str(), &st) != 0) {
    if (errno != ENOENT) {
      why = std::strerror(errno);
      return false;
    }
    return replace(*target, nullptr, body, why, note);
  }
  if (S_ISDIR(st.st_mode)) {
    why = std::strerror(EISDIR);
    return false;
  }
  if (!S_ISREG(st.st_mode)) return writedirectly(*target, body, why);
  // A file the user may not write stays unwritten, as with `>`, even where the
  // folder would let a rename replace it.
  if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return replace(*target, &st, body, why, note);
}

}  // namespace io
