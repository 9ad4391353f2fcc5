// The console's Ctrl+C, Ctrl+Break and close, as the Linux host takes SIGINT
// and SIGHUP: noted for the host to end the run at its next step, with a wake
// event for a host that sleeps. A second one ends the process at once.
//
// Windows calls the handler on a thread of its own; on a console's close it
// ends the process as soon as the handler returns, so the handler waits
// (a few seconds at most) for the run to be over.
#pragma once

#include <windows.h>

namespace platform::win32::signals {

void install();
// The POSIX signal matching what the console asked for, as signals::pending
// reports it on Linux, or 0.
int pending();
// Becomes signalled when a console event arrives.
HANDLE wakeevent();
// The run is over: a waiting close handler may let the process end.
void finished();

}  // namespace platform::win32::signals
