// Preloaded into the picture tool by tool.sh, to watch how an output file
// reaches the disk: every fsync and rename is written, in the order made, to
// the file named by AFZ_SHIM_LOG, as "fsync PATH" (the file the descriptor is
// open on) or "rename FROM TO". With AFZ_SHIM_PAUSE set, each fsync waits
// that many seconds first, holding a write in mid-flight for a signal. With
// AFZ_SHIM_REFUSE_CHOWN set, fchown fails with EPERM, as on a file system
// that keeps its own owners (root squashed over NFS, say), even for root;
// with AFZ_SHIM_REFUSE_XATTR, fsetxattr fails with EPERM, as for a security
// label that the system's policy will not let this user give.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {
void note(const std::string& line) {
  const char* log = std::getenv("AFZ_SHIM_LOG");
  if (log == nullptr) return;
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

std::string pathof(int fd) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  return length < 0 ? "?" : std::string(target, static_cast<std::size_t>(length));
}

void holdwrite() {
  const char* seconds = std::getenv("AFZ_SHIM_PAUSE");
  if (seconds == nullptr) return;
  timespec wait{std::atoi(seconds), 0};
  while (::nanosleep(&wait, &wait) != 0) {
  }
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int fsync(int fd) {
  note("fsync " + pathof(fd));
  holdwrite();
  return next<int (*)(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd) {
  note("fsync " + pathof(fd));
  holdwrite();
  return next<int (*)(int)>("fdatasync")(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  note(std::string("rename ") + from + " " + to);
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) {
  if (std::getenv("AFZ_SHIM_REFUSE_CHOWN") != nullptr) {
    errno = EPERM;
    return -1;
  }
  return next<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (std::getenv("AFZ_SHIM_REFUSE_XATTR") != nullptr) {
    errno = EPERM;
    return -1;
  }
  return next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr")(fd, name, value, size, flags);
}
