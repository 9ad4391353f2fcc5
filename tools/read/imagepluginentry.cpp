// The module's entries, under names that dlsym finds, with plain C types at
// the boundary (imageplugin.h).
#include <cstdlib>
#include <cstring>
#include <new>

#include "tools/read/ansilove.h"
#include "tools/read/imageload.h"
#include "tools/read/imageplugin.h"

namespace {
void copyreason(const std::string& text, char* into, size_t size) {
  if (size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(into, text.data(), n);
  into[n] = '\0';
}
unsigned char* copyout(const std::vector<std::uint8_t>& bytes) {
  auto* out = static_cast<unsigned char*>(std::malloc(std::max<size_t>(bytes.size(), 1)));
  if (out != nullptr && !bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return out;
}
}  // namespace

extern "C" int afz_loadimage(const char* path, afz_image* image, char* warning, size_t warningsize, char* why,
                             size_t whysize) try {
  tools::Image loaded;
  std::string warned, reason;
  const bool ok = tools::loadimage(path, loaded, warned, reason);
  copyreason(warned, warning, warningsize);
  if (!ok) {
    copyreason(reason, why, whysize);
    return 0;
  }
  image->width = loaded.width, image->height = loaded.height, image->rgba = copyout(loaded.rgba);
  if (image->rgba == nullptr) throw std::bad_alloc();
  return 1;
} catch (const std::exception& e) {
  copyreason(e.what(), why, whysize);
  return 0;
}
static_assert(std::is_same_v<decltype(&afz_loadimage), afz_loadimage_entry>);

extern "C" int afz_runansilove(const afz_art* art, afz_bytes* png, char* why, size_t whysize) try {
  const tools::ansiart::LibraryOptions options{art->columns, static_cast<std::uint8_t>(art->font), art->cellwidth,
                                               art->icecolours != 0};
  std::vector<std::uint8_t> made;
  std::string reason;
  if (!tools::ansiart::runlibansilove(static_cast<tools::ansiart::Format>(art->format), {art->bytes, art->length},
                                      options, made, reason)) {
    copyreason(reason, why, whysize);
    return 0;
  }
  png->data = copyout(made), png->length = made.size();
  if (png->data == nullptr) throw std::bad_alloc();
  return 1;
} catch (const std::exception& e) {
  copyreason(e.what(), why, whysize);
  return 0;
}
static_assert(std::is_same_v<decltype(&afz_runansilove), afz_runansilove_entry>);
