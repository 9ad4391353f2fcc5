// Why a file the readers were given would not open, said of the file where
// the system's words miss: open() answers "No such device or address" for a
// socket, which is no device, only not a file to read.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace tools {

// `error` is open()'s errno; `what` names what was wanted ("art", "an image").
inline std::string openfailure(const char* path, int error, std::string_view what) {
#ifdef S_ISSOCK  // systems with sockets in the file system
  struct stat info {};
  if (error == ENXIO && ::stat(path, &info) == 0 && S_ISSOCK(info.st_mode)) return "a socket, not " + std::string(what);
#else
  (void)path, (void)what;
#endif
  return std::strerror(error);
}

}  // namespace tools
