// Runs a program on this desktop: its graphics in a window, its text on the
// terminal it was started from.
#pragma once

namespace platform {

// Runs `program` on a machine shown in a window and returns the exit status:
// the program's own, or the one it was ended with (a closed window or a break
// 130, a signal 128 + its number, a graphics error 255).
int runondesktop(int (*program)());

}  // namespace platform
