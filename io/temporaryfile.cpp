#include "io/temporaryfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <string>

namespace io {
namespace {

// What the handler removes if an ending signal comes: the folder's
// descriptor and the names still there, so lock-free atomics of buffers that
// stay put while set.
std::atomic<int> pendingfolder{-1};
std::array<std::atomic<const char*>, TemporaryFiles::most> pendingnames{};
static_assert(std::atomic<const char*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
EndingHandlers handlers;

extern "C" void removependingthenend(int signal) {
  const int folder = pendingfolder.load();
  for (auto& name : pendingnames)
    if (const char* leaf = name.exchange(nullptr)) ::unlinkat(folder, leaf, 0);
  handlers.reraise(signal);
}

std::string temporaryname() {
  static std::mt19937 random{std::random_device{}()};
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".afz";
  for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
  return name;
}

}  // namespace

TemporaryFiles::TemporaryFiles(int folder) : folder_(folder) {
  pendingfolder = folder;
  handlers.install(removependingthenend);
}

TemporaryFiles::~TemporaryFiles() {
  {
    const SignalsHeld held;
    for (std::size_t i = 0; i < count_; ++i)
      if (pendingnames[i].exchange(nullptr) != nullptr) ::unlinkat(folder_, names_[i].data(), 0);
  }
  handlers.restore();
  pendingfolder = -1;
}

int TemporaryFiles::create() {
  if (count_ == most) {
    errno = EMFILE;
    return -1;
  }
  std::array<char, namesize>& name = names_[count_];
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string made = temporaryname();
    made.copy(name.data(), namesize - 1);
    const SignalsHeld held;
    // 0666, so that the kernel applies the umask (and a default ACL) as it
    // would to any new file; never through a link planted at the name.
    const int fd = ::openat(folder_, name.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      pendingnames[count_++] = name.data();
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

void TemporaryFiles::placed(std::size_t i) { pendingnames[i] = nullptr; }
void TemporaryFiles::pending(std::size_t i) { pendingnames[i] = names_[i].data(); }

}  // namespace io
