// Numbers typed on the picture tool's command line, every option's read the
// one way a user expects: decimal digits, and a fraction after a point where
// the option takes one. No sign, blank, exponent or base prefix: "0x10" is
// not sixteen and "1e3" not a thousand, for any option alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tools {

// `text` in units of 10^-places ("1.5" with 3 places is 1500, ".5" 500), with
// one to `places` digits after the point, if there is one ("3." is no number), from 0 to `largest` of those units;
// nothing when it is not such a number.
std::optional<std::uint64_t> decimal(std::string_view text, int places, std::uint64_t largest);

// A whole number from 0 to `largest`.
inline std::optional<std::uint64_t> wholenumber(std::string_view text, std::uint64_t largest) {
  return decimal(text, 0, largest);
}

}  // namespace tools
