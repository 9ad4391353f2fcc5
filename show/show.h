// The whole show, from graphics set-up to the closing credits.
#pragma once

// The picture file's name on the machine's disk: whoever builds the machine
// places the picture there (the desktop: the file of that name in the
// current directory).
extern const char picturename[];

// Runs the show once; the result is the program's exit status: 0 when all
// went well, 1 when the picture file could not be opened or read.
int runshow();
