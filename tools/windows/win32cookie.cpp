// fopencookie on Windows (compat/afzcookie.h says how and for what).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "tools/windows/compat/afzcookie.h"
#include "tools/windows/win32replace.h"

std::FILE* fopencookie(void* cookie, const char*, cookie_io_functions_t functions) {
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"afz", 0, name) == 0) {
    errno = EACCES;
    return nullptr;
  }
  // GetTempFileNameW has already created the file, so CREATE_ALWAYS opens it anew. Deletion is
  // tied to the handle: closing it, on failure or with the finished stream, removes the file.
  const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // No handle was opened that would delete the file on closing, so it is removed by name.
    DeleteFileW(name);
    errno = EACCES;
    return nullptr;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = functions.read(cookie, buffer, sizeof buffer);
    DWORD wrote = 0;
    if (got < 0 || (got > 0 && (WriteFile(file, buffer, static_cast<DWORD>(got), &wrote, nullptr) == 0 ||
                                wrote != static_cast<DWORD>(got)))) {
      CloseHandle(file);
      // A failed read keeps the errno its reader set; a failed or short write is told as a full
      // disk.
      if (got >= 0) errno = ENOSPC;
      return nullptr;
    }
    if (got == 0) break;
  }
  // The writes left the position at the end; reading must start at the first byte.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return tools::win32::handlestream(file, false);
}
