// The image reader's module: loadimage under a name that dlsym finds.
#include <type_traits>

#include "tools/imageload.h"
#include "tools/imageplugin.h"

extern "C" bool afz_loadimage(const std::string& path, tools::Image& image, std::string& warning, std::string& why) {
  return tools::loadimage(path, image, warning, why);
}
static_assert(std::is_same_v<decltype(&afz_loadimage), tools::LoadImage>);
