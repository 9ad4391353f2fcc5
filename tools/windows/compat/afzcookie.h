// A stream of a reader's own, for the one reader that makes one on Windows:
// the check's tap, which stops at a bound of its own. Windows' C library
// cannot call a reader from inside fread, so the reader is asked for all it
// has at once, into a temporary file that is removed as the stream closes;
// the show's decoder then reads that file, and the place each of its reads
// stands at (ftello) is the one the reader's own stream would tell.
#pragma once

#include <sys/types.h>

#include <cstdio>

typedef ssize_t cookie_read_function_t(void* cookie, char* buffer, size_t size);
typedef ssize_t cookie_write_function_t(void* cookie, const char* buffer, size_t size);
typedef int cookie_seek_function_t(void* cookie, off64_t* offset, int whence);
typedef int cookie_close_function_t(void* cookie);
struct cookie_io_functions_t {
  cookie_read_function_t* read;
  cookie_write_function_t* write;
  cookie_seek_function_t* seek;
  cookie_close_function_t* close;
};

std::FILE* fopencookie(void* cookie, const char* mode, cookie_io_functions_t functions);
