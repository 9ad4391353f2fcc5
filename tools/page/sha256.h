// SHA-256 (FIPS 180-4): the page's file names carry a hash of their content,
// and the one-file page's Content-Security-Policy names its inline script and
// style by theirs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tools::page {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);

}  // namespace tools::page
