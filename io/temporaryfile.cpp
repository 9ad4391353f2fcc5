#include "io/temporaryfile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "io/endingsignals.h"

namespace io {
namespace {
// The temporary to remove if an ending signal arrives; read by the handler, so a
// lock-free atomic of a name that stays put while it is set.
std::atomic<const char*> pending{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);
EndingHandlers handlers;

extern "C" void onendingsignal(int signal) {
  if (const char* name = pending.exchange(nullptr)) ::unlink(name);
  handlers.reraise(signal);
}
}  // namespace

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (folder.empty()) folder = ".";
  handlers.install(onendingsignal);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = (folder / temporaryleaf()).string();
    const SignalsHeld held;
    // 0666, so that the kernel applies the umask (and a default ACL) as it
    // would to the target.
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      pending = name_.c_str();
      return;
    }
    if (errno != EEXIST) break;
  }
  name_.clear();
  const int error = errno;
  handlers.restore();
  errno = error;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ < 0) return;
  {
    const SignalsHeld held;
    if (pending.exchange(nullptr) != nullptr) ::unlink(name_.c_str());
  }
  handlers.restore();
}

bool TemporaryFile::replacetarget() {
  const SignalsHeld held;
  if (::rename(name_.c_str(), target_.c_str()) != 0) return false;
  pending = nullptr;
  return true;
}

}  // namespace io
