// SIGINT, SIGTERM and SIGHUP, caught so that a host can end the run at its
// next step, with the terminal put right; a second one ends the process at once.
#pragma once

namespace platform::signals {

void install();
// The signal that arrived, or 0.
int pending();
// A descriptor that becomes readable when a signal arrives, for a host that
// sleeps in poll(): a signal landing between its last look at pending() and
// the poll still wakes it. -1 before install() or if no pipe could be made.
int wakefd();

}  // namespace platform::signals
