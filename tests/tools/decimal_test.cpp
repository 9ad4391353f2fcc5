/*
 * Runs a table of texts through tools::decimal and checks that each one is either read exactly or
 * refused with an empty optional. The result is an integer scaled by `places` decimal digits, so
 * "1.5" with 9 places gives 1'500'000'000. A digit beyond those places is refused, not rounded,
 * and `largest` is compared with the scaled result and may itself be reached, as 86400 shows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tools/decimal.h"

namespace {

TEST(Decimal, EveryNumberOptionReadsPlainDecimalsAlike) {
  // The largest 64-bit value serves as the mark, so no row can expect it as a result. That is why
  // the widest bound in the table is none - 1.
  constexpr std::uint64_t none = ~std::uint64_t{0};
  struct Case {
    const char* text;
    int places;
    std::uint64_t largest, value;  // `none`: refused
  } cases[] = {
      {"0", 0, 10, 0},
      {"16", 0, 100, 16},
      {"007", 0, 100, 7},
      {"2147483647", 0, 2147483647, 2147483647},
      {"2147483648", 0, 2147483647, none},
      {"18446744073709551615", 0, none - 1, none},
      {"99999999999999999999999", 0, none - 1, none},
      {"0x10", 0, 100, none},
      {"0x10", 9, 100'000'000'000, none},
      {"1e3", 9, 100'000'000'000, none},
      {"+3", 0, 100, none},
      {"-3", 0, 100, none},
      {" 3", 0, 100, none},
      {"3 ", 0, 100, none},
      {"", 0, 100, none},
      {".", 9, 100'000'000'000, none},
      {"inf", 9, 100'000'000'000, none},
      {"nan", 9, 100'000'000'000, none},
      {"1.5", 0, 100, none},
      {"1.5", 9, 100'000'000'000, 1'500'000'000},
      {".25", 9, 100'000'000'000, 250'000'000},
      {"2.", 9, 100'000'000'000, none},
      {"3.", 0, 100, none},
      {"2.0", 9, 100'000'000'000, 2'000'000'000},
      {"0.000000001", 9, 100'000'000'000, 1},
      {"0.0000000001", 9, 100'000'000'000, none},
      {"1.2.3", 9, 100'000'000'000, none},
      {"86400", 9, 86'400'000'000'000, 86'400'000'000'000},
      {"86400.000000001", 9, 86'400'000'000'000, none},
      {"86401", 9, 86'400'000'000'000, none},
      {"7", 0, 5, none},
  };
  for (const Case& c : cases) {
    const std::optional<std::uint64_t> got = tools::decimal(c.text, c.places, c.largest);
    if (c.value == none)
      EXPECT_FALSE(got) << '"' << c.text << "\" is refused, not " << got.value_or(0);
    else
      EXPECT_EQ(got, std::optional<std::uint64_t>(c.value)) << '"' << c.text << '"';
  }
}

}  // namespace
