// The whole show, from graphics set-up to the closing credits.
#pragma once

#include <cstdio>
#include <functional>

// The picture file, looked up in the current directory.
extern const char picturename[];

// Runs the show once; the result is the program's exit status: 0 when all
// went well, 1 when the picture file could not be opened or read.
int runshow();
// The same with the picture file at another path (tools that record the show).
int runshow(const char* picturepath);
// The same with the file opened by `open` where the show opens it (null with
// errno set when it cannot be): a recording's stream that never waits.
int runshow(const char* picturepath, const std::function<std::FILE*(const char*)>& open);
