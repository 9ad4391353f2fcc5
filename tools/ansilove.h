// The one call into libansilove: text-mode art to the library's PNG.
//
// Two builds of it exist. ansilove.cpp calls the library itself; it goes into
// the module that `make` loads (imageplugin.h says why: libansilove brings
// libgd, and with it some fifty libraries from fontconfig to x265 that every
// command would otherwise spend about 15 ms binding at start-up) and into the
// tests. ansiloveplugin.cpp, linked into the tool, reaches that module.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/ansiart.h"

namespace tools::ansiart {

struct LibraryOptions {
  int columns = 80;
  std::uint8_t font = 0;  // libansilove's id
  int cellwidth = 8;      // 8, or 9 for the VGA's ninth dot
  bool icecolours = false;
};

// libansilove's rendering of `art` in `format`, as the PNG file it makes;
// false with the library's reason.
bool runlibansilove(Format format, std::span<const std::uint8_t> art, const LibraryOptions& options,
                    std::vector<std::uint8_t>& png, std::string& why);

}  // namespace tools::ansiart
