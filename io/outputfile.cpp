#include "io/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>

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

// The replaced file's owner where this process may give it (root may; a user
// may keep the group if a member of it), then its permission bits. The
// set-ID bits make the file run as its owner or group: carried over only to
// a file of the same owner and group, never to one this process now owns.
bool keepownerandmode(int fd, const struct stat& old, std::string& why) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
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

bool replace(const std::string& target, const struct stat* old, const Body& body, std::string& why) {
  TemporaryFile temporary(target);
  const int fd = temporary.fd();
  if (fd < 0) {
    why = failure("creating a file beside it");
    return false;
  }
  std::FILE* out = nullptr;
  bool ok = (old == nullptr || keepownerandmode(fd, *old, why)) && (out = ::fdopen(fd, "wb")) != nullptr;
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

bool writeoutput(const std::string& path, const Body& body, std::string& why) {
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
    return replace(*target, nullptr, body, why);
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
  return replace(*target, &st, body, why);
}

}  // namespace io
