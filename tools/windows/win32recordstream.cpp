// tools/record/recordstream.h on Windows: no open or read of a file there
// waits for a writer as a POSIX FIFO's does, so the picture is read as it
// is, and `idle` is never needed.
#include <cerrno>

#include "tools/record/recordstream.h"
#include "tools/windows/win32replace.h"

namespace tools::record {

std::FILE* openstream(const char* path, Idle) {
  const std::optional<std::wstring> wide = win32::longpath(path);
  if (!wide) {
    errno = EINVAL;
    return nullptr;
  }
  return win32::openread(*wide);
}

}  // namespace tools::record
