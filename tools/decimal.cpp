#include "tools/decimal.h"

namespace tools {

std::optional<std::uint64_t> decimal(std::string_view text, int places, std::uint64_t largest) {
  std::uint64_t value = 0;
  bool digits = false, point = false;
  int decimals = 0;
  for (const char c : text) {
    if (c == '.' && !point && places > 0) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (point && ++decimals > places) return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (digit > largest || value > (largest - digit) / 10) return std::nullopt;  // past `largest` already
    value = value * 10 + digit;
    digits = true;
  }
  // A point must have its fraction after it: "3." is a typing slip as often as three.
  if (!digits || (point && decimals == 0)) return std::nullopt;
  for (; decimals < places; ++decimals) {
    if (value > largest / 10) return std::nullopt;
    value *= 10;
  }
  return value;
}

}  // namespace tools
