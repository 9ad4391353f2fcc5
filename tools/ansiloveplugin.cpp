// runlibansilove for the tool: the call made in the module that `make` loads.
#include "tools/ansilove.h"
#include "tools/imageplugin.h"

namespace tools::ansiart {

bool runlibansilove(Format format, std::span<const std::uint8_t> art, const LibraryOptions& options,
                    std::vector<std::uint8_t>& png, std::string& why) {
  const auto run = reinterpret_cast<RunAnsilove>(pluginentry(ansiloveentry, why));
  return run != nullptr && run(format, art, options, png, why);
}

}  // namespace tools::ansiart
