// Holding the ending signals back, and a file-size limit told as an error.
#include "io/endingsignals.h"

#include <gtest/gtest.h>

#include "tests/io/writerfixtures.h"

namespace {
using namespace writertests;

extern "C" void noted(int) {}

// A signal sent while they are held waits; it arrives once they are let go.
TEST(SignalsHeld, HoldTheEndingSignalsUntilLetGo) {
  const int status = inchild([] {
    bool waited = true;
    {
      const io::SignalsHeld held;
      for (const int signal : io::endingsignals) {
        ::raise(signal);
        sigset_t pending;
        ::sigpending(&pending);
        waited = waited && sigismember(&pending, signal) == 1;
      }
      ::signal(SIGINT, SIG_IGN), ::signal(SIGTERM, SIG_IGN), ::signal(SIGHUP, SIG_IGN);
    }
    sigset_t blocked;
    ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
    return waited && sigismember(&blocked, SIGTERM) == 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

// The limit fails a write with EFBIG instead of ending the program, and a
// program's own handler for it is left alone.
TEST(FileSizeLimitAsError, TurnsTheSignalIntoAnErrorAndLeavesAHandlerAlone) {
  const int status = inchild([] {
    bool right;
    {
      const io::FileSizeLimitAsError limit;
      struct sigaction now{};
      ::sigaction(SIGXFSZ, nullptr, &now);
      right = now.sa_handler == SIG_IGN;
    }
    ::signal(SIGXFSZ, noted);
    {
      const io::FileSizeLimitAsError limit;
      struct sigaction now{};
      ::sigaction(SIGXFSZ, nullptr, &now);
      right = right && now.sa_handler == noted;
    }
    struct sigaction after{};
    ::sigaction(SIGXFSZ, nullptr, &after);
    return right && after.sa_handler == noted ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
