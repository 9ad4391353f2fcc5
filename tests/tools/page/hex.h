// A SHA-256 digest in lowercase hex, as the page's file names carry it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace testhex {

inline std::string hex(const std::array<std::uint8_t, 32>& digest) {
  std::string text;
  for (std::uint8_t byte : digest) {
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 15];
  }
  return text;
}

}  // namespace testhex
