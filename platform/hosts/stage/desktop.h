// Runs a program on this desktop: its graphics in a window, its text on the
// terminal it was started from; with no terminal at all (started from a
// desktop menu), its text screen in the window, which stays until dismissed.
#pragma once

#include <string>
#include <vector>

#include "platform/hosts/stage/presents.h"

namespace platform {

// Runs `program` on a machine shown in a window and returns the exit status:
// the program's own, or the one it was ended with (a closed window or a break
// 130, a signal 128 + its number, a graphics error 255). A text screen left in
// the window is dismissed with a key or a close, keeping the program's status.
// The machine's disk holds `files`, each the file of that name in the current
// directory, as DOS found them. `observer` is told of every present.
int runondesktop(int (*program)(), const std::vector<std::string>& files = {}, PresentObserver observer = {});

}  // namespace platform
