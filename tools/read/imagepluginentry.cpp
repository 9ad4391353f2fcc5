// The image module's entry, under a name that dlsym finds, with plain C types
// at the boundary (imageplugin.h).
#include <new>

#include "tools/read/imageload.h"
#include "tools/read/imageplugin.h"
#include "tools/read/pluginbuffers.h"

extern "C" int afz_loadimage(const char* path, afz_image* image, char* warning, size_t warningsize, char* why,
                             size_t whysize) try {
  tools::Image loaded;
  std::string warned, reason;
  const bool ok = tools::loadimage(path, loaded, warned, reason);
  tools::plugin::copyreason(warned, warning, warningsize);
  if (!ok) {
    tools::plugin::copyreason(reason, why, whysize);
    return 0;
  }
  image->width = loaded.width, image->height = loaded.height, image->rgba = tools::plugin::copyout(loaded.rgba);
  if (image->rgba == nullptr) throw std::bad_alloc();
  return 1;
} catch (const std::exception& e) {
  tools::plugin::copyreason(e.what(), why, whysize);
  return 0;
}
static_assert(std::is_same_v<decltype(&afz_loadimage), afz_loadimage_entry>);
