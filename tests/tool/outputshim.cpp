// Preloaded into the picture tool by tool.sh, to watch how an output file
// reaches the disk: every fsync and rename is written, in the order made, to
// the file named by AFZ_SHIM_LOG, as "fsync PATH" (the file the descriptor is
// open on) or "rename FROM TO". With AFZ_SHIM_PAUSE set, each fsync waits
// that many seconds first, holding a write in mid-flight for a signal. With
// AFZ_SHIM_REFUSE_CHOWN set, fchown fails with EPERM, as on a file system
// that keeps its own owners (root squashed over NFS, say), even for root;
// with AFZ_SHIM_REFUSE_XATTR, fsetxattr fails with EPERM, as for a security
// label that the system's policy will not let this user give. Renames
// (rename, renameat, renameat2) are counted: with AFZ_SHIM_FAIL_RENAME=N the
// Nth fails with EIO, as a disk that fails at that step; with
// AFZ_SHIM_RACE_FOLDER=N a folder is put at the Nth one's target first; with
// AFZ_SHIM_NO_SWAP, renameat2's RENAME_EXCHANGE and RENAME_NOREPLACE fail
// with EINVAL, as on a file system that has neither (NFS, say).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The path a name relative to a folder's descriptor stands for.
std::string pathat(int folder, const char* name) {
  if (name[0] == '/' || folder == AT_FDCWD) return name;
  return pathof(folder) + "/" + name;
}

int setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : 0;
}

// Counts this rename, over the whole process; true for the one to fail.
// Before the one to race, a folder takes the place of what stands at its
// target, as another user's would between the tool's check and its rename.
bool failsnow(int tofolder, const char* to) {
  static int renames = 0;
  ++renames;
  if (renames == setting("AFZ_SHIM_RACE_FOLDER")) {
    ::unlinkat(tofolder, to, 0);
    ::mkdirat(tofolder, to, 0755);
  }
  return renames == setting("AFZ_SHIM_FAIL_RENAME");
}

extern "C" int rename(const char* from, const char* to) noexcept {
  note(std::string("rename ") + from + " " + to);
  if (failsnow(AT_FDCWD, to)) return errno = EIO, -1;
  return next<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat(int fromfolder, const char* from, int tofolder, const char* to) noexcept {
  note("rename " + pathat(fromfolder, from) + " " + pathat(tofolder, to));
  if (failsnow(tofolder, to)) return errno = EIO, -1;
  return next<int (*)(int, const char*, int, const char*)>("renameat")(fromfolder, from, tofolder, to);
}

extern "C" int renameat2(int fromfolder, const char* from, int tofolder, const char* to, unsigned flags) noexcept {
  note("rename " + pathat(fromfolder, from) + " " + pathat(tofolder, to));
  if (flags != 0 && std::getenv("AFZ_SHIM_NO_SWAP") != nullptr) return errno = EINVAL, -1;
  if (failsnow(tofolder, to)) return errno = EIO, -1;
  return next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromfolder, from, tofolder, to,
                                                                                   flags);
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
