// Opening files the way the show expects of DOS.
#pragma once

#include <cstdio>

namespace platform {

// Opens a file for buffered binary reading, or returns null with errno set.
// Unlike a plain fopen it never waits: a named pipe with no writer opens at
// once and reads as an empty file, instead of holding the program in open().
std::FILE* openforreading(const char* name);

}  // namespace platform
