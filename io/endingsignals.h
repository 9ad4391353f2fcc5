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

}  // namespace io
