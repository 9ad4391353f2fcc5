// On Windows the tool is one program: the image and art readers, which the
// Linux tool loads as modules only when `make` needs them, are linked in,
// and these calls reach them directly.
#include "tools/read/ansilove.h"
#include "tools/read/imageload.h"
#include "tools/read/imageplugin.h"

namespace tools {

bool plugin::loadimage(const std::string& path, Image& image, std::string& warning, std::string& why) {
  return tools::loadimage(path, image, warning, why);
}

namespace ansiart {
bool runinmodule(Format format, std::span<const std::uint8_t> art, const LibraryOptions& options,
                 std::vector<std::uint8_t>& png, std::string& why) {
  return runlibansilove(format, art, options, png, why);
}
}  // namespace ansiart

}  // namespace tools
