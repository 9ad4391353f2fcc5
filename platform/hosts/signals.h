// SIGINT, SIGTERM and SIGHUP, caught so that a host can end the run at its
// next step, with the terminal put right; a second one ends the process at once.
#pragma once

namespace platform::signals {

void install();
// The signal that arrived, or 0.
int pending();

}  // namespace platform::signals
