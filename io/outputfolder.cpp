#include "io/outputfolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "io/endingsignals.h"

namespace io {
namespace {

// A page is a handful of files; a folder of more is written in parts.
constexpr std::size_t mostfiles = 16;
// A temporary's name and its terminating NUL.
constexpr std::size_t leafsize = 11;

// The temporaries to remove if an ending signal comes: the folder's
// descriptor and their names, read by the handler, so lock-free atomics of
// buffers that stay put while set.
std::atomic<int> pendingfolder{-1};
std::array<std::atomic<const char*>, mostfiles> pending{};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
EndingHandlers handlers;

extern "C" void removependingthenend(int signal) {
  const int folder = pendingfolder.load();
  for (auto& name : pending)
    if (const char* leaf = name.exchange(nullptr)) ::unlinkat(folder, leaf, 0);
  handlers.reraise(signal);
}

// The temporaries of one write, removed when it ends without renaming them,
// and by the handler it installs for as long as it lives.
class Temporaries {
 public:
  explicit Temporaries(int folder) : folder_(folder) {
    pendingfolder = folder;
    handlers.install(removependingthenend);
  }
  ~Temporaries() {
    {
      const SignalsHeld held;
      for (std::size_t i = 0; i < count_; ++i)
        if (pending[i].exchange(nullptr) != nullptr) ::unlinkat(folder_, leaves_[i].data(), 0);
    }
    handlers.restore();
    pendingfolder = -1;
  }
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;

  // A new temporary, open for writing; -1 with errno set.
  int create() {
    std::array<char, leafsize>& leaf = leaves_[count_];
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = temporaryleaf();
      std::memcpy(leaf.data(), name.c_str(), leafsize);
      const SignalsHeld held;
      // 0666, so that the kernel applies the umask (and a default ACL).
      const int fd = ::openat(folder_, leaf.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        pending[count_++] = leaf.data();
        return fd;
      }
      if (errno != EEXIST) break;
    }
    return -1;
  }
  const char* leaf(std::size_t i) const { return leaves_[i].data(); }
  // Renamed into place: no longer the handler's to remove.
  void placed(std::size_t i) { pending[i] = nullptr; }

 private:
  int folder_;
  std::size_t count_ = 0;
  std::array<std::array<char, leafsize>, mostfiles> leaves_{};
};

std::string failure(const std::string& name, const char* what, int error) {
  return name + ": " + (what[0] != '\0' ? std::string(what) + ": " : "") + std::strerror(error);
}

bool writewhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// A replaced page file keeps who may read it; a web page has no use for the
// set-ID bits, and they are not carried to a file of another owner anyway.
void keepownerandmode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  (void)::fchmod(fd, old.st_mode & 0777);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closed, checked, and no longer this object's to close.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

bool writefolder(const std::string& folder, const std::vector<FolderFile>& files, std::string& why) {
  if (files.size() > mostfiles) {
    why = folder + ": " + std::strerror(E2BIG);
    return false;
  }
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    why = failure(folder, "", errno);
    return false;
  }
  // What stands at each name now: a folder there is in the way (a rename
  // would fail half-way through the page), a regular file hands on its mode.
  std::vector<struct stat> old(files.size());
  std::vector<bool> replaces(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = folder + "/" + files[i].name;
    if (::fstatat(dir.get(), files[i].name.c_str(), &old[i], AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) {
        why = failure(name, "", errno);
        return false;
      }
      continue;
    }
    if (S_ISDIR(old[i].st_mode)) {
      why = failure(name, "", EISDIR);
      return false;
    }
    replaces[i] = S_ISREG(old[i].st_mode);
  }

  Temporaries temporaries(dir.get());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = folder + "/" + files[i].name;
    Descriptor out(temporaries.create());
    if (out.get() < 0) {
      why = failure(name, "creating a file beside it", errno);
      return false;
    }
    if (replaces[i]) keepownerandmode(out.get(), old[i]);
    if (!writewhole(out.get(), files[i].bytes)) {
      why = failure(name, "", errno);
      return false;
    }
    if (::fsync(out.get()) != 0) {
      why = failure(name, "flushing to disk", errno);
      return false;
    }
    if (!out.close()) {
      why = failure(name, "", errno);
      return false;
    }
  }
  {
    // The renames as one step: a signal now waits until the page is whole.
    const SignalsHeld held;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (::renameat(dir.get(), temporaries.leaf(i), dir.get(), files[i].name.c_str()) != 0) {
        why = failure(folder + "/" + files[i].name, "renaming into place", errno);
        return false;
      }
      temporaries.placed(i);
    }
  }
  // The new names themselves on disk, as the files' contents are.
  if (::fsync(dir.get()) != 0 && errno != EINVAL) {
    why = failure(folder, "flushing to disk", errno);
    return false;
  }
  return true;
}

}  // namespace io
