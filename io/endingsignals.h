// The signals that end a program that is told to stop (a terminal's ^C,
// kill, a closed terminal) and that it may clean up after, for the writers
// that leave no temporary behind them.
#pragma once

#include <signal.h>

namespace io {

inline constexpr int endingsignals[] = {SIGINT, SIGTERM, SIGHUP};
inline constexpr int signalcount = sizeof endingsignals / sizeof endingsignals[0];

// Holds the ending signals back for its lifetime, so that creating or
// renaming a file and noting that it is there happen as one step.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : endingsignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// The handlers a writer puts on the ending signals while it has a temporary
// to remove. The writer keeps one at namespace scope, since its handler
// reads it.
class EndingHandlers {
 public:
  // Puts `handler` on each ending signal; a signal the program ignores stays
  // ignored (started under nohup, say).
  void install(void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < signalcount; ++i) {
      installed_[i] = false;
      if (::sigaction(endingsignals[i], nullptr, &previous_[i]) != 0 || previous_[i].sa_handler == SIG_IGN) continue;
      installed_[i] = ::sigaction(endingsignals[i], &action, nullptr) == 0;
    }
  }
  // Gives each signal back the action it had.
  void restore() {
    for (int i = 0; i < signalcount; ++i)
      if (installed_[i]) ::sigaction(endingsignals[i], &previous_[i], nullptr);
  }
  // From the handler, after its cleanup: the signal then does what it would
  // have done. Blocked while the handler runs, it arrives again as the
  // handler returns.
  void reraise(int signal) {
    for (int i = 0; i < signalcount; ++i)
      if (endingsignals[i] == signal) ::sigaction(signal, &previous_[i], nullptr);
    ::raise(signal);
  }

 private:
  struct sigaction previous_[signalcount];
  bool installed_[signalcount] = {};
};

// A file grown past the size limit (`ulimit -f`) raises SIGXFSZ, which by
// default ends the program at once with a core, its temporaries left behind.
// Ignored for this object's lifetime, the write that would pass the limit
// fails with EFBIG instead, and is told and cleaned up as a full disk is.
// A program that ignores it already, or catches it, keeps its own way.
class FileSizeLimitAsError {
 public:
  FileSizeLimitAsError() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ignoring_ = ::sigaction(SIGXFSZ, nullptr, &previous_) == 0 && previous_.sa_handler == SIG_DFL &&
                ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
  }
  ~FileSizeLimitAsError() {
    if (ignoring_) ::sigaction(SIGXFSZ, &previous_, nullptr);
  }
  FileSizeLimitAsError(const FileSizeLimitAsError&) = delete;
  FileSizeLimitAsError& operator=(const FileSizeLimitAsError&) = delete;

 private:
  struct sigaction previous_{};
  bool ignoring_ = false;
};

}  // namespace io
