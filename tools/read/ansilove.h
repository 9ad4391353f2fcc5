// The one call into libansilove: text-mode art to the library's PNG.
//
// It is made in the module that `make` loads (imageplugin.h says why:
// libansilove brings libgd, and with it some fifty libraries from fontconfig
// to x265 that every command would otherwise spend about 15 ms binding at
// start-up). The module and the tests call runlibansilove itself; the tool
// calls runinmodule, which reaches the same function through the module.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/read/ansiart.h"

namespace tools::ansiart {

struct LibraryOptions {
  int columns = 80;
  std::uint8_t font = 0;  // libansilove's id
  int cellwidth = 8;      // 8, or 9 for the VGA's ninth dot
  bool icecolours = false;
};

// libansilove's rendering of `art` in `format`, as the PNG file it makes;
// false with the library's reason. Defined in ansilove.cpp (the library
// linked in) only.
bool runlibansilove(Format format, std::span<const std::uint8_t> art, const LibraryOptions& options,
                    std::vector<std::uint8_t>& png, std::string& why);

// The same, through the module. Defined in ansiloveplugin.cpp only.
bool runinmodule(Format format, std::span<const std::uint8_t> art, const LibraryOptions& options,
                 std::vector<std::uint8_t>& png, std::string& why);

}  // namespace tools::ansiart
