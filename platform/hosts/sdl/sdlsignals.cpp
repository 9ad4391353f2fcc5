#include "platform/hosts/sdl/sdlsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace platform::signals {
namespace {
volatile std::sig_atomic_t caught = 0;
int wake[2] = {-1, -1};

void handle(int signal) {
  if (caught != 0) _exit(128 + signal);
  caught = signal;
  const int saved = errno;
  // Only the waking matters: if the pipe is full it is readable already.
  if (wake[1] >= 0 && ::write(wake[1], "", 1) != 1) {
  }
  errno = saved;
}
}  // namespace

void install() {
  if (wake[0] < 0 && pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  struct sigaction action = {};
  action.sa_handler = handle;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or a sleep in progress returns early.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // Credits written to a closed pipe are lost, not fatal.
  std::signal(SIGPIPE, SIG_IGN);
}

int pending() { return caught; }

int wakefd() { return wake[0]; }

}  // namespace platform::signals
