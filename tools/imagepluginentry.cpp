// The module's entries, under names that dlsym finds.
#include <type_traits>

#include "tools/ansilove.h"
#include "tools/imageload.h"
#include "tools/imageplugin.h"

// C linkage leaves the name unmangled; it must match `imagepluginentry` letter for letter, as a
// difference shows only when dlsym fails at run time.
extern "C" bool afz_loadimage(const std::string& path, tools::Image& image, std::string& warning, std::string& why) {
  return tools::loadimage(path, image, warning, why);
}
static_assert(std::is_same_v<decltype(&afz_loadimage), tools::LoadImage>);

extern "C" bool afz_runansilove(tools::ansiart::Format format, std::span<const std::uint8_t> art,
                                const tools::ansiart::LibraryOptions& options, std::vector<std::uint8_t>& png,
                                std::string& why) {
  return tools::ansiart::runlibansilove(format, art, options, png, why);
}
// dlsym returns an untyped pointer, so a changed parameter list must stop the build here.
static_assert(std::is_same_v<decltype(&afz_runansilove), tools::RunAnsilove>);
