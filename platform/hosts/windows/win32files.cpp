// The Windows machine's files behind the machine's disk.
//
// Paths are UTF-8 inside the program; Windows names its files in UTF-16, and
// fopen would read a path in the ANSI code page, which cannot name every
// file. A named pipe on Windows either opens at once or fails: no open waits
// for a writer, as a POSIX FIFO's does, so a plain open never holds the show.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/hosts/files/hostfiles.h"

namespace platform::hostfiles {
namespace {
// False for bytes that are no UTF-8.
bool widen(const char* utf8, std::wstring& wide) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), n);
  wide.pop_back();  // the terminating zero counted in n
  return true;
}
}  // namespace

std::FILE* openforreading(const char* path) {
  std::wstring wide;
  if (!widen(path, wide)) {
    errno = EINVAL;
    return nullptr;
  }
  return _wfopen(wide.c_str(), L"rb");
}

}  // namespace platform::hostfiles
