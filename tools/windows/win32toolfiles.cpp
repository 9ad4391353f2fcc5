// The files the tool reads, on Windows: opened by their UTF-8 names as
// long UTF-16 names (\\?\), so that a photo deep in a folder tree past 260
// characters opens too; shared for writing and deletion, as a viewer opens
// a file, so that the tool never keeps another program from it.
#include <cerrno>

#include "platform/hosts/files/hostfiles.h"
#include "tools/windows/win32replace.h"

namespace platform::hostfiles {

std::FILE* openforreading(const char* path) {
  const std::optional<std::wstring> wide = tools::win32::longpath(path);
  if (!wide) {
    errno = EINVAL;
    return nullptr;
  }
  return tools::win32::openread(*wide);
}

}  // namespace platform::hostfiles
