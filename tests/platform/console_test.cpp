/*
 * Checks the text console through its cells: colour attributes, wrapping, scrolling, control
 * characters and teletype output. Each test builds a Console from a row count, a starting
 * attribute and a sink, writes to it, then reads back row text, cells and cursor. The sink is
 * declared first, so it outlives the console that was given it.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

namespace {
using platform::Console;
using platform::ConsoleSink;

// The result keeps bits 4 to 6 of the old attribute and takes bits 0 to 3 and bit 7 from the
// colour. So 0x9F with 8 loses its old top bit and becomes 0x18, while 0x47 with 0x8C becomes 0x40
// | 0x0C | 0x80 = 0xCC.
TEST(Console, TextcolorKeepsTheBackgroundBits) {
  struct Case {
    std::uint8_t start;
    int colour;
    std::uint8_t expect;
  };
  for (const Case c : {Case{0x07, 8, 0x08}, Case{0x1F, 8, 0x18}, Case{0x9F, 8, 0x18}, Case{0x47, 0x8C, 0xCC},
                       Case{0x07, 0x7E, 0x0E}}) {
    ConsoleSink sink;
    Console console(25, c.start, sink);
    console.textcolor(c.colour);
    EXPECT_EQ(console.attribute(), c.expect) << std::hex << int(c.start) << " " << c.colour;
  }
}

TEST(Console, CputsWrapsAtTheRightEdgeAndReturnsTheLastCharacter) {
  ConsoleSink sink;
  Console console(25, 0x07, sink);
  const std::string row(79, 'a');
  // The 79 letters and 'b' fill columns 0 to 79, so 'c' is the first character of the next row.
  EXPECT_EQ(console.cputs((row + "bc").c_str()), 'c');
  EXPECT_EQ(console.rowtext(0), row + "b");
  EXPECT_EQ(console.cell(1, 0).c, 'c');
  EXPECT_EQ(console.cursorrow(), 1);
  EXPECT_EQ(console.cursorcolumn(), 1);
  EXPECT_EQ(console.cputs(""), 0);
}

TEST(Console, WritingPastTheBottomScrollsAndFillsInTheCurrentAttribute) {
  ConsoleSink sink;
  Console console(3, 0x17, sink);
  console.textcolor(8);
  for (char c : std::string("ABC")) console.cputs(std::string(80, c).c_str());
  // Three full rows on a three-row screen: the last wrap scrolls once.
  EXPECT_EQ(console.rowtext(0), std::string(80, 'B'));
  EXPECT_EQ(console.rowtext(1), std::string(80, 'C'));
  EXPECT_EQ(console.rowtext(2), std::string(80, ' '));
  // The row scrolled in takes the attribute after textcolor: background 0x10 from 0x17, with
  // colour 8.
  EXPECT_EQ(console.cell(2, 40).attribute, 0x18);
  EXPECT_EQ(console.cursorrow(), 2);
  EXPECT_EQ(console.cursorcolumn(), 0);
}

TEST(Console, ControlCharactersMoveTheCursor) {
  ConsoleSink sink;
  Console console(25, 0x07, sink);
  // X overwrites the 'a' after the carriage return. The line feed moves down without changing the
  // column, so Y lands in column 1, the backspace steps back onto it and Z replaces it; the bell
  // leaves no mark.
  console.cputs("abc\rX\nY\bZ\a");
  EXPECT_EQ(console.rowtext(0).substr(0, 3), "Xbc");
  EXPECT_EQ(console.rowtext(1).substr(0, 3), " Z ");
  // A backspace at column 0 stays there: it never goes back up a row.
  console.cputs("\r\b\bQ");
  EXPECT_EQ(console.rowtext(1).substr(0, 3), "QZ ");
  EXPECT_EQ(console.rowtext(0).substr(0, 3), "Xbc");
  EXPECT_EQ(console.cursorrow(), 1);
  EXPECT_EQ(console.cursorcolumn(), 1);
}
TEST(Console, TeletypeTextKeepsEachCellsColoursAndEndsLinesAtColumnZero) {
  struct Recorder : ConsoleSink {
    std::string messages;
    void message(const char* text) override { messages += text; }
  } sink;
  Console console(25, 0x07, sink);
  console.textcolor(8);
  // Colours the first two cells dark grey and returns to column 0, so the teletype text then
  // covers two coloured cells and one untouched one.
  console.cputs("ab\r");
  console.teletype("XYZ\nW");
  EXPECT_EQ(console.rowtext(0).substr(0, 4), "XYZ ");
  EXPECT_EQ(console.cell(0, 0).attribute, 0x08) << "written over a dark grey cell";
  EXPECT_EQ(console.cell(0, 2).attribute, 0x07) << "written over a cleared cell";
  EXPECT_EQ(console.cell(1, 0).c, 'W');
  EXPECT_EQ(console.cursorrow(), 1);
  EXPECT_EQ(console.cursorcolumn(), 1);
  EXPECT_EQ(sink.messages, "XYZ\nW");
}
}  // namespace
