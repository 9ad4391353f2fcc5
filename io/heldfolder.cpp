#include "io/heldfolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "io/failure.h"
#include "io/ownership.h"

namespace io {
namespace {

// Linux gives up after as many links on one path (ELOOP).
constexpr int mostlinks = 40;

// `path` cut before its last part: the folder (".", "/" or the part before
// the last slash) and the name in it.
void split(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder `folder` names, from `base` (a held folder or AT_FDCWD), a
// part at a time, so that each link met on the way is followed only as
// mayfollow allows; the kernel then follows it. Held for reading where it
// can be (`mustread`: or not at all), else for its path alone; false with
// errno set, or with `refused` where a link was not followed.
bool walk(int base, const std::string& folder, Descriptor& held, bool& refused, bool mustread) {
  held.reset(::openat(base, folder[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t at = 0; held.get() >= 0 && at < folder.size();) {
    const std::size_t end = std::min(folder.find('/', at), folder.size());
    const std::string part = folder.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    Descriptor entry;
    struct stat here, st;
    if (::fstat(held.get(), &here) == 0 && holdentry(held.get(), part, entry, st) && S_ISLNK(st.st_mode) &&
        !mayfollow(here, st))
      return refused = true, false;
    held.reset(::openat(held.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  if (held.get() < 0) return false;
  const int readable = ::openat(held.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0 && mustread) return false;
  if (readable >= 0) held.reset(readable);
  return true;
}

// The folder of `path`, from `base`, and the name in it.
bool openparent(int base, const std::string& path, Place& place, std::string& why) {
  std::string folder;
  split(path, folder, place.name);
  if (place.name.empty() || place.name == "." || place.name == "..") return failwith(why, std::strerror(EISDIR));
  bool refused = false;
  if (!walk(base, folder, place.folder, refused, false))
    return refused ? failwith(why, notfollowed) : failwitherrno(why, "creating a file beside it");
  if (::fstat(place.folder.get(), &place.folderstat) != 0) return failwitherrno(why, "creating a file beside it");
  return true;
}

// The file that the descriptor `target` holds, found again by the name the
// kernel gives it, in its own folder; the same file, or a failure.
bool placeoftarget(Descriptor& target, Place& place, std::string& why) {
  char real[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(target.get())).c_str(), real, sizeof real - 1);
  if (length <= 0) return failwitherrno(why, "finding where the link leads");
  if (!openparent(AT_FDCWD, std::string(real, static_cast<std::size_t>(length)), place, why)) return false;
  struct stat held;
  if (!holdentry(place.folder.get(), place.name, place.old, place.oldstat) || ::fstat(target.get(), &held) != 0 ||
      held.st_dev != place.oldstat.st_dev || held.st_ino != place.oldstat.st_ino)
    return failwith(why, "the link's target moved while it was followed");
  return true;
}

}  // namespace

void Descriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool Descriptor::close() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

bool holdentry(int folder, const std::string& name, Descriptor& entry, struct stat& st) {
  entry.reset(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (entry.get() >= 0 && ::fstat(entry.get(), &st) == 0) return true;
  entry.reset(-1);
  return false;
}

bool findplace(const std::string& path, Place& place, std::string& why) {
  if (!openparent(AT_FDCWD, path, place, why)) return false;
  for (int links = 0; links < mostlinks; ++links) {
    if (!holdentry(place.folder.get(), place.name, place.old, place.oldstat))
      return errno == ENOENT || failwitherrno(why);
    if (!S_ISLNK(place.oldstat.st_mode)) return true;
    if (!mayfollow(place.folderstat, place.oldstat)) return failwith(why, notfollowed);
    // The kernel follows the rest of the way where the link leads somewhere;
    // a dangling one is read to find the name it would create.
    Descriptor target(::openat(place.folder.get(), place.name.c_str(), O_PATH | O_CLOEXEC));
    if (target.get() >= 0) return placeoftarget(target, place, why);
    if (errno != ENOENT) return failwitherrno(why);
    char link[PATH_MAX];
    const ssize_t length = ::readlinkat(place.folder.get(), place.name.c_str(), link, sizeof link - 1);
    if (length <= 0) return failwitherrno(why);
    const Descriptor from(::dup(place.folder.get()));
    place.old.reset(-1);
    if (!openparent(from.get(), std::string(link, static_cast<std::size_t>(length)), place, why)) return false;
  }
  return failwith(why, std::strerror(ELOOP));
}

bool openfolder(const std::string& path, Descriptor& folder, struct stat& st, std::string& why) {
  bool refused = false;
  if (!walk(AT_FDCWD, path, folder, refused, true)) return refused ? failwith(why, notfollowed) : failwitherrno(why);
  return ::fstat(folder.get(), &st) == 0 || failwitherrno(why);
}

bool makefolder(const std::string& output, std::string& why) {
  std::string path = output;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos ? path == "." || path == ".." : slash + 1 == path.size()) return true;
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  io::Descriptor folder;
  struct stat status {};
  std::string reason;
  if (!io::openfolder(parent, folder, status, reason)) return io::failwith(why, output + ": " + reason);
  if (::mkdirat(folder.get(), name.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) return io::failwith(why, output + ": " + std::strerror(errno));
  // Something there already: a file in the way is said plainly.
  if (::fstatat(folder.get(), name.c_str(), &status, 0) == 0 && !S_ISDIR(status.st_mode))
    return io::failwith(why, output + ": not a folder");
  return true;
}

}  // namespace io
