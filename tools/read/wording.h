// How the art readers' messages count things: "1 text row", "2 text rows".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tools {

// The number and its noun, in the plural unless there is one.
inline std::string counted(std::uint64_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

}  // namespace tools
