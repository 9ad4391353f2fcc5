/*
 * Runs a table of byte strings through io::printable and compares the results: control bytes and
 * malformed UTF-8 come out as visible escapes, while plain text and well-formed printable UTF-8
 * pass unchanged.
 */
#include "io/printable.h"

#include <gtest/gtest.h>

namespace {

TEST(Printable, WritesOutWhatATerminalWouldActOn) {
  const struct {
    const char* name;
    // Strings with a length, so the NUL case keeps its fifth byte. Literals are split before "2J"
    // because a hex escape would swallow the 2.
    std::string text, shown;
  } cases[] = {
      {"plain text", "IBM VGA 8x16", "IBM VGA 8x16"},
      {"title-setting sequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"clear screen", "\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"newline, tab, return", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"DEL and NUL", std::string("x\x7fy\0z", 5), "x\\x7fy\\x00z"},
      {"backslash doubled, so an escape cannot be forged", "a\\x1b", "a\\\\x1b"},
      {"UTF-8 kept", "caf\xc3\xa9 \xe2\x96\x91", "caf\xc3\xa9 \xe2\x96\x91"},
      {"C1 control as UTF-8 (CSI)", "\xc2\x9b" "2J", "\\xc2\\x9b2J"},
      {"raw C1 byte", "\x9b" "2J", "\\x9b2J"},
      {"CP437 shading bytes", "\xb0\xb1\xb2", "\\xb0\\xb1\\xb2"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"cut sequence at the end", "ok\xe2\x96", "ok\\xe2\\x96"},
  };
  for (const auto& c : cases) EXPECT_EQ(io::printable(c.text), c.shown) << c.name;
}

}  // namespace
