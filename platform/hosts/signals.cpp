#include "platform/hosts/signals.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace platform::signals {
namespace {
volatile std::sig_atomic_t caught = 0;

void handle(int signal) {
  if (caught != 0) _exit(128 + signal);
  caught = signal;
}
}  // namespace

void install() {
  struct sigaction action = {};
  action.sa_handler = handle;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or a sleep in progress returns early.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // Credits written to a closed pipe are lost, not fatal.
  std::signal(SIGPIPE, SIG_IGN);
}

int pending() { return caught; }

}  // namespace platform::signals
