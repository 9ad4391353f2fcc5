// The Windows machine's files behind the machine's disk.
//
// Paths are UTF-8 inside the program; Windows names its files in UTF-16, and
// fopen would read a path in the ANSI code page, which cannot name every
// file. A named pipe on Windows either opens at once or fails: no open waits
// for a writer, as a POSIX FIFO's does, so a plain open never holds the show.
// A folder cannot be opened at all: its open fails with EISDIR, where Linux's
// first read does.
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
  std::FILE* file = _wfopen(wide->c_str(), L"rb");
  // The C library opens a folder as CreateFile does, which refuses it as
  // access denied; the reason a reader needs is that it is a folder.
  if (file == nullptr && errno == EACCES) {
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) errno = EISDIR;
  }
  return file;
}

}  // namespace platform::hostfiles
