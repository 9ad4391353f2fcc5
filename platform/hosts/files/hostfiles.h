// Files of the machine the program runs on, for the machine's disk and the
// picture tool: opened the way a user expects of a command.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform::hostfiles {

// Opens a file for buffered binary reading, or returns null with errno set.
// Unlike a plain fopen it never waits: a named pipe with no writer opens at
// once and reads as an empty file, instead of holding the program in open().
// (hostfiles.cpp on POSIX systems; win32files.cpp on Windows, where paths are
// UTF-8 and no open waits, and where nothing reads a file from memory.)
std::FILE* openforreading(const char* path);

// The file at `path`, opened afresh at each open of the name it is placed at.
std::unique_ptr<FileSource> pathsource(std::string path);
// Bytes held in memory, read as a file.
std::unique_ptr<FileSource> memorysource(std::vector<std::uint8_t> bytes);

}  // namespace platform::hostfiles
