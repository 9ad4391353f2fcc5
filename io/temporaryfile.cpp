#include "io/temporaryfile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>

#include "io/endingsignals.h"

namespace io {
namespace {
// The temporary to remove if an ending signal arrives; read by the handler, so a
// lock-free atomic of a name that stays put while it is set.
std::atomic<const char*> pending{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);
struct sigaction previous[signalcount];
bool installed[signalcount];

extern "C" void onendingsignal(int signal) {
  if (const char* name = pending.exchange(nullptr)) ::unlink(name);
  // Then the signal does what it would have done: blocked while this
  // handler runs, it arrives again as the handler returns.
  for (int i = 0; i < signalcount; ++i)
    if (endingsignals[i] == signal) ::sigaction(signal, &previous[i], nullptr);
  ::raise(signal);
}

void installhandlers() {
  struct sigaction action{};
  action.sa_handler = onendingsignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < signalcount; ++i) {
    installed[i] = false;
    if (::sigaction(endingsignals[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN) continue;
    installed[i] = ::sigaction(endingsignals[i], &action, nullptr) == 0;
  }
}

void restorehandlers() {
  for (int i = 0; i < signalcount; ++i)
    if (installed[i]) ::sigaction(endingsignals[i], &previous[i], nullptr);
}

// A name of 10 bytes, so that any name short enough for its folder leaves
// room for it.
std::string randomleaf() {
  static std::mt19937 random{std::random_device{}()};
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string leaf = ".afz";
  for (int i = 0; i < 6; ++i) leaf += letters[random() % (sizeof letters - 1)];
  return leaf;
}
}  // namespace

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  if (folder.empty()) folder = ".";
  installhandlers();
  for (int attempt = 0; attempt < 100; ++attempt) {
    name_ = (folder / randomleaf()).string();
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
  restorehandlers();
  errno = error;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ < 0) return;
  {
    const SignalsHeld held;
    if (pending.exchange(nullptr) != nullptr) ::unlink(name_.c_str());
  }
  restorehandlers();
}

bool TemporaryFile::replacetarget() {
  const SignalsHeld held;
  if (::rename(name_.c_str(), target_.c_str()) != 0) return false;
  pending = nullptr;
  return true;
}

}  // namespace io
