// The Windows machine's files behind the machine's disk.
//
// Paths are UTF-8 inside the program; Windows names its files in UTF-16, and
// fopen would read a path in the ANSI code page, which cannot name every
// file. A named pipe on Windows either opens at once or fails: no open waits
// for a writer, as a POSIX FIFO's does, so a plain open never holds the show.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/hosts/files/hostfiles.h"
#include "platform/hosts/windows/win32text.h"

namespace platform::hostfiles {

std::FILE* openforreading(const char* path) {
  const std::optional<std::wstring> wide = win32::widenexactly(path);
  if (!wide) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(wide->c_str(), L"rb");
}

}  // namespace platform::hostfiles
