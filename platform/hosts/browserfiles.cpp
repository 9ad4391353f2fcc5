// Opening the picture in a page: the page's script fetched it from beside the
// page before the program started, and the show reads those bytes through a
// memory stream. No file system is built into the page.
#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/hosts/browserpage.h"

namespace platform {

// The page fetches one picture, the one its address names; the show's file
// name stands for it.
std::FILE* openforreading(const char* /*name*/) {
  static std::vector<std::uint8_t> bytes;
  const int size = afz_picturesize();
  if (size < 0) {
    errno = ENOENT;
    return nullptr;
  }
  bytes.resize(static_cast<std::size_t>(size));
  afz_picturecopy(bytes.data());
  return fmemopen(bytes.data(), bytes.size(), "rb");
}

}  // namespace platform
